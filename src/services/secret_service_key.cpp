/*
 * Fetches the settings key from the desktop's secret service, or makes one and stores it there
 * when none is found and the caller allows it. secret_service_settings_key starts a Deadline,
 * whose cancellable goes into each of the blocking service calls, then opens the service and
 * searches by the purpose attribute. A found item is read by key_of; otherwise store_new_key
 * writes a random key to the default collection. Errors come back as text, and failure puts the
 * time-out first when the deadline has passed.
 */
#include "services/secret_service_key.hpp"

#include <libsecret/secret.h>
#include <openssl/crypto.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace services {
namespace {

constexpr const char* kPurposeAttribute = "purpose";
constexpr const char* kPurpose = "settings-key";

const SecretSchema* key_schema() {
    static const SecretSchema schema = [] {
        SecretSchema s{};
        // With SECRET_SCHEMA_NONE the schema name takes part in the search, so keys stored under
        // one name are not found under another.
        s.name = "studio.velmoray.quorlan.SettingsKey";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {kPurposeAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

struct ValueUnref {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using ValuePtr = std::unique_ptr<SecretValue, ValueUnref>;

struct HashTableUnref {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using AttributesPtr = std::unique_ptr<GHashTable, HashTableUnref>;

// Frees the list and drops the reference on each item, so an item taken from it is borrowed and
// must not outlive it.
struct ItemListFree {
    void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};
using ItemListPtr = std::unique_ptr<GList, ItemListFree>;

/// Cancels the calls made under it once the wait is over, so that a hung bus or service cannot
/// hold the start-up longer.
class Deadline {
  public:
    explicit Deadline(std::chrono::milliseconds wait)
        : m_wait(wait), m_cancellable(g_cancellable_new()) {
        // Started in the body, when the mutex, condition variable and flag it uses already exist.
        // wait_for gives false only if the time ran out with m_finished still unset.
        m_thread = std::thread([this, wait] {
            std::unique_lock lock(m_mutex);
            if (!m_done.wait_for(lock, wait, [this] { return m_finished; }))
                g_cancellable_cancel(m_cancellable.get());
        });
    }
    ~Deadline() {
        {
            // The flag is set under the mutex so that the thread cannot miss the notification
            // between testing it and going to sleep. The lock must be released before the join, as
            // the thread needs it to wake up.
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_thread.join();
    }
    // The thread holds this object's address, so the object must stay where it is.
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

    GCancellable* cancellable() const { return m_cancellable.get(); }
    bool passed() const { return g_cancellable_is_cancelled(m_cancellable.get()); }
    std::chrono::milliseconds wait() const { return m_wait; }

  private:
    std::chrono::milliseconds m_wait;
    GObjectPtr<GCancellable> m_cancellable;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

using Unexpected = tl::unexpected<std::string>;

// Takes ownership of raw, which may be null when a call gave no result and no error; otherwise is
// the text for that case. After a wait of 3000 the time-out reads "no answer within 3000 ms",
// whatever the library reported.
Unexpected failure(const Deadline& deadline, GError* raw, const char* otherwise) {
    ErrorPtr error(raw);
    if (deadline.passed())
        return Unexpected("no answer within " + std::to_string(deadline.wait().count()) + " ms");
    return Unexpected(error ? std::string(error->message) : std::string(otherwise));
}

tl::expected<SettingsKey, std::string> key_of(SecretItem* item) {
    // Tested first because the search does not ask for unlocking, and a locked item comes without
    // its secret.
    if (secret_item_get_locked(item)) return Unexpected("the key is kept in a locked collection");
    ValuePtr value(secret_item_get_secret(item));
    if (!value) return Unexpected("the secret service gave no key");
    gsize length = 0;
    // The text belongs to value and is valid only while that lives, so it is parsed before
    // returning.
    const gchar* text = secret_value_get(value.get(), &length);
    return SettingsKey::from_text(std::string_view(text, length));
}

tl::expected<SettingsKey, std::string> store_new_key(SecretService* service, GHashTable* attributes,
                                                     const Deadline& deadline) {
    GError* raw = nullptr;
    GObjectPtr<SecretCollection> collection(secret_collection_for_alias_sync(
        service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, deadline.cancellable(), &raw));
    if (!collection) return failure(deadline, raw, "there is no default collection");
    if (secret_collection_get_locked(collection.get()))
        return Unexpected("the default collection is locked");
    auto key = SettingsKey::random();
    if (!key) return key;
    std::string text = key->to_text();
    ValuePtr value(secret_value_new(text.data(), static_cast<gssize>(text.size()), "text/plain"));
    // The secret value holds its own copy, so the plain text is wiped here, ahead of a call that
    // may fail.
    OPENSSL_cleanse(text.data(), text.size());
    GObjectPtr<SecretItem> item(secret_item_create_sync(
        collection.get(), key_schema(), attributes, "Quorlan settings key", value.get(),
        SECRET_ITEM_CREATE_NONE, deadline.cancellable(), &raw));
    if (!item) return failure(deadline, raw, "the secret service refused the key");
    return key;
}

}  // namespace

tl::expected<SecretServiceKey, std::string> secret_service_settings_key(
    std::chrono::milliseconds wait, MissingKey missing) {
    // One deadline spans all the calls below: the wait bounds their total, not each of them.
    Deadline deadline(wait);
    GError* raw = nullptr;
    // A proxy of our own rather than libsecret's shared one, so that none outlives the call.
    GObjectPtr<SecretService> service(secret_service_open_sync(
        SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION, deadline.cancellable(), &raw));
    if (!service) return failure(deadline, raw, "no secret service");
    AttributesPtr attributes(
        secret_attributes_build(key_schema(), kPurposeAttribute, kPurpose, nullptr));
    ItemListPtr items(secret_service_search_sync(service.get(), key_schema(), attributes.get(),
                                                 SECRET_SEARCH_LOAD_SECRETS, deadline.cancellable(),
                                                 &raw));
    // An empty result is a null list, just as a failed search is, so the error has to be tested
    // first. Otherwise a failed search would look like a missing key and a second one could be
    // created.
    if (raw != nullptr) return failure(deadline, raw, "");
    if (items) {
        // Without SECRET_SEARCH_ALL the search gives one item at most, so the head of the list is
        // the whole answer.
        auto key = key_of(static_cast<SecretItem*>(items->data));
        if (!key) return tl::unexpected(key.error());
        return SecretServiceKey{.key = std::move(*key), .created = false};
    }
    if (missing == MissingKey::Fail) return Unexpected("no settings key is kept yet");
    auto key = store_new_key(service.get(), attributes.get(), deadline);
    if (!key) return tl::unexpected(key.error());
    // created tells the caller that the key is new, so nothing was encrypted with it before.
    return SecretServiceKey{.key = std::move(*key), .created = true};
}

}  // namespace services
