/*
 * Turns the page's "message" and "confirm" commands into GTK message dialogs. show_dialog checks
 * the arguments, shows the dialog and returns at once, with the reply parked in a PendingDialog.
 * on_response later answers from the GTK main loop and frees that record. Bad arguments are
 * answered immediately and show nothing.
 */
#include "plugins/dialogs.hpp"

#include <gtk/gtk.h>

#include <memory>

#include "page_scripts.hpp"

namespace plugins::dialogs {
namespace {

enum class Kind { Message, Confirm };

// Takes the first visible toplevel that is not itself a dialog, so a second dialog is not attached
// to one still open. Returns null when there is none, which GTK accepts as no parent. Freeing the
// list leaves the windows alone.
GtkWindow* dialog_parent() {
    GList* toplevels = gtk_window_list_toplevels();
    GtkWindow* parent = nullptr;
    for (GList* item = toplevels; item && !parent; item = item->next) {
        auto* window = GTK_WINDOW(item->data);
        if (gtk_widget_get_visible(GTK_WIDGET(window)) && !GTK_IS_DIALOG(window)) parent = window;
    }
    g_list_free(toplevels);
    return parent;
}

// A missing or null value counts as empty text; a value of another type is an error.
tl::expected<std::string, std::string> optional_text(const nlohmann::json& args, const char* name) {
    const auto it = args.find(name);
    if (it == args.end() || it->is_null()) return std::string();
    if (!it->is_string()) {
        return tl::make_unexpected(std::string("invalid arguments: \"") + name +
                                   "\" must be a text");
    }
    return it->get<std::string>();
}

GtkMessageType message_type(const std::string& kind) {
    if (kind == "warning") return GTK_MESSAGE_WARNING;
    if (kind == "error") return GTK_MESSAGE_ERROR;
    // An empty or unknown kind ends up here as well.
    return GTK_MESSAGE_INFO;
}

struct PendingDialog {
    Kind kind;
    core::CommandReply reply;
};

void on_response(GtkDialog* dialog, gint response, gpointer data) {
    // Takes back the record that show_dialog released to the signal, so it is freed on return.
    std::unique_ptr<PendingDialog> pending(static_cast<PendingDialog*>(data));
    gtk_widget_destroy(GTK_WIDGET(dialog));
    if (pending->kind == Kind::Confirm) {
        // Only OK gives true; Cancel, or closing the window, gives false.
        pending->reply(nlohmann::json(response == GTK_RESPONSE_OK));
    } else {
        pending->reply(nlohmann::json(nullptr));
    }
}

core::CommandHandler show_dialog(Kind kind) {
    return [kind](const core::AppHandle&, const nlohmann::json& args, core::CommandReply reply) {
        const auto message = args.find("message");
        if (message == args.end() || !message->is_string()) {
            reply(
                tl::make_unexpected(std::string("invalid arguments: \"message\" must be a text")));
            return;
        }
        auto title = optional_text(args, "title");
        auto severity = optional_text(args, "kind");
        if (!title || !severity) {
            reply(tl::make_unexpected(!title ? title.error() : severity.error()));
            return;
        }
        // The message is passed through "%s" because this parameter is a printf format: a text
        // such as "100% done" would otherwise be read as one.
        GtkWidget* dialog = gtk_message_dialog_new(
            dialog_parent(),
            static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
            message_type(*severity), kind == Kind::Confirm ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK,
            "%s", message->get_ref<const std::string&>().c_str());
        if (!title->empty()) gtk_window_set_title(GTK_WINDOW(dialog), title->c_str());
        // The loop keeps running: the answer comes with the dialog's response.
        auto* pending = new PendingDialog{kind, std::move(reply)};
        g_signal_connect(dialog, "response", G_CALLBACK(&on_response), pending);
        gtk_widget_show(dialog);
    };
}

}  // namespace

core::Plugin init() {
    core::Plugin plugin;
    plugin.name = "dialog";
    plugin.commands["message"] = show_dialog(Kind::Message);
    plugin.commands["confirm"] = show_dialog(Kind::Confirm);
    plugin.page_scripts.emplace_back(page_scripts::dialogs);
    return plugin;
}

}  // namespace plugins::dialogs
