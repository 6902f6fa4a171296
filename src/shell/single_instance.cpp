#include "shell/single_instance.hpp"

#include <gtk/gtk.h>

#include "logging/log.hpp"
#include "shell/gobject_ptr.hpp"

namespace shell {
namespace {

constexpr std::string_view kLogTarget = "quorlan_lib::shell::single_instance";

}  // namespace

struct SingleInstance::Impl {
    // A GtkApplication rather than a bare GApplication: it passes the launcher's start-up
    // notification id along, so that the window manager lets the first instance raise its window.
    GObjectPtr<GtkApplication> application;
    std::function<void()> on_activate;

    static void on_activate_signal(GApplication*, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        if (self->on_activate) self->on_activate();
    }
};

SingleInstance::SingleInstance(const std::string& identifier, std::function<void()> on_activate)
    : m_impl(std::make_unique<Impl>()) {
    m_impl->on_activate = std::move(on_activate);
    m_impl->application.reset(gtk_application_new(identifier.c_str(), G_APPLICATION_DEFAULT_FLAGS));
    auto* application = G_APPLICATION(m_impl->application.get());
    g_signal_connect(application, "activate", G_CALLBACK(&Impl::on_activate_signal), m_impl.get());
    GError* raw_error = nullptr;
    const bool registered = g_application_register(application, nullptr, &raw_error);
    GErrorPtr error(raw_error);
    if (!registered) {
        logging::warn(kLogTarget,
                      std::string("Could not claim the application id on the session bus (") +
                          (error ? error->message : "no reason given") +
                          "); a second start will not be handed over to this one");
    } else if (!g_application_get_dbus_connection(application)) {
        // GLib then runs the application as one of many without saying so.
        logging::warn(kLogTarget,
                      "No session bus is reachable; a second start will not be handed over to "
                      "this one");
    }
}

SingleInstance::~SingleInstance() {
    if (m_impl->application)
        g_signal_handlers_disconnect_by_data(m_impl->application.get(), m_impl.get());
}

bool SingleInstance::another_holds_it() const {
    auto* application = G_APPLICATION(m_impl->application.get());
    return g_application_get_is_registered(application) && g_application_get_is_remote(application);
}

void SingleInstance::activate_holder() {
    auto* application = G_APPLICATION(m_impl->application.get());
    g_application_activate(application);
    // The request goes out without waiting for an answer; it must have left before this
    // process ends.
    if (GDBusConnection* bus = g_application_get_dbus_connection(application))
        g_dbus_connection_flush_sync(bus, nullptr, nullptr);
}

}  // namespace shell
