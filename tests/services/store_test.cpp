/*
 * Runs the settings store against real files in a temporary data folder and checks what ends up on
 * disk, in memory, and in the notice or error it gives. A test prepares settings.dat by hand or
 * through one store, opens a store on it, then compares values, file bytes and the names left in
 * the folder. Opening a second store on the same path shows that a value reached the disk and not
 * just memory. Where another running instance matters, a forked child or a lock held by the test
 * plays its part. Two further tests call move_aside and read_machine_id directly.
 */
#include "services/store.hpp"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <set>

#include "services/machine_id.hpp"
#include "services/private_file.hpp"
#include "services/settings_cipher.hpp"
#include "support/read_only_folder.hpp"
#include "support/temp_data_home.hpp"
#include "text/base64.hpp"

namespace {

using services::StoreService;
using json = nlohmann::json;
using test_support::read_file;
using test_support::write_file;

// The known ciphertext below is sealed under a key made from this exact string, so the two can
// only change together.
constexpr const char* kMachine = "test-machine-0001";

// Written independently of our code: AES-256-GCM under SHA-256("test-machine-0001"), nonce
// 00 01 .. 0b, plaintext {"active_account_id":"abc","note":"café"}.
constexpr const char* kKnownNonce = "AAECAwQFBgcICQoL";
// The 80 characters decode to 58 bytes: 42 of plaintext, where é takes two, and the 16-byte GCM
// tag. In groups of three, 58 leaves one byte over, hence the two padding signs that the padding
// and trailing-bit cases below work on.
constexpr const char* kKnownCiphertext =
    "5XO3S/vUhy8hWlGbdvtE3SvojlKlSXMJWvUT+0kOfkJ+5grV5H+jI2W8hxhg0SOF8e7GEigHZBgmvA==";

// Put together as plain text, without the cipher or a JSON writer, so the bytes do not depend on
// the code under test.
std::string known_file() {
    return std::string(R"({"nonce":")") + kKnownNonce + R"(","ciphertext":")" + kKnownCiphertext +
           R"("})";
}

/// A file sealed with our cipher for content that the loader must judge after decryption.
std::string sealed_file(const std::string& machine, const std::string& plaintext,
                        const std::string& nonce = std::string(12, '\x07')) {
    // The nonce goes into the seal and into the file, since opening needs the same one. The
    // default has twelve bytes, the length the loader accepts.
    services::SettingsCipher cipher(services::SettingsKey::from_machine_id(machine));
    auto sealed = cipher.seal(nonce, plaintext);
    // nlohmann::json sorts members by name, so ciphertext comes first here, unlike in a file the
    // store saves. The loader takes either order.
    return json{{"nonce", text::base64_encode(nonce)}, {"ciphertext", text::base64_encode(*sealed)}}
        .dump();
}

/// The keys of a start where the secret service answered with the machine-derived key.
services::SettingsKeys kept_keys(const std::string& machine) {
    // Leaves earlier unset, so there is no second key to try. Handing over keys also tells the
    // store that the secret service answered, and so a file that does not open is moved aside;
    // through open_store the same file stays in place.
    return {.key = services::SettingsKey::from_machine_id(machine)};
}

mode_t mode_of(const std::filesystem::path& path) {
    // Zeroed first, so a failed stat yields mode 0, which equals none of the modes expected below.
    struct stat info {};
    ::stat(path.c_str(), &info);
    // Drops the file type and keeps the permissions with setuid, setgid and sticky: 0100600
    // becomes 0600.
    return info.st_mode & 07777;
}

// GoogleTest builds a new fixture for each test, so each has its own home and starts without a
// settings file. Stores opened in a test are locals and end before home does.
class StoreTest : public ::testing::Test {
  protected:
    std::filesystem::path settings() const { return home.app_dir() / "settings.dat"; }
    // Lists folders and hidden names too, but does not descend, so comparing the whole set also
    // catches a leftover temporary file. The iterator throws when the folder is missing, so call
    // this only once something has created it.
    std::set<std::string> files_beside() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(home.app_dir()))
            names.insert(entry.path().filename().string());
        return names;
    }
    /// A store whose key is the machine-derived one, as where no secret service answers.
    std::shared_ptr<StoreService> open_store(const std::string& machine = kMachine) {
        auto store = StoreService::open(settings(), machine);
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value and so cannot be
        // used in a function that returns one.
        EXPECT_TRUE(store) << (store ? "" : store.error().full());
        return store ? *store : nullptr;
    }

    test_support::TempDataHome home;
};

TEST_F(StoreTest, MissingFileStartsEmptyAndTheFirstChangeCreatesPrivateFolderAndFile) {
    auto store = open_store();
    EXPECT_EQ(store->get("accounts"), std::nullopt);
    // Looks at the folder above app_dir, so it also shows that opening and reading made no parent
    // folders.
    EXPECT_FALSE(std::filesystem::exists(home.data_home())) << "nothing is written before a change";

    ASSERT_TRUE(store->set("active_account_id", "abc"));
    EXPECT_EQ(mode_of(settings()), 0600);
    EXPECT_EQ(mode_of(home.app_dir()), 0700);
    EXPECT_EQ(mode_of(home.app_dir() / "settings.dat.lock"), 0600);
    EXPECT_EQ(files_beside(), (std::set<std::string>{"settings.dat", "settings.dat.lock"}))
        << "no temporary file stays behind";

    // The first store is still open, but the second shares no memory with it and must get the
    // value from the file.
    auto reopened = open_store();
    EXPECT_EQ(reopened->get_string("active_account_id"), "abc");
}

TEST_F(StoreTest, ReadsAFileSealedByAnotherImplementation) {
    write_file(settings(), known_file());
    auto store = open_store();
    EXPECT_EQ(store->get_string("active_account_id"), "abc");
    // c3 a9 is é in UTF-8, so the bytes must come through decryption and parsing unchanged.
    EXPECT_EQ(store->get_string("note"), "caf\xc3\xa9");
}

TEST_F(StoreTest, AcceptsEitherMemberOrderExtraMembersAndThePairForm) {
    // The three files carry the same sealed content and differ only in the JSON around it. The
    // pair form is an array with the nonce first and the ciphertext second.
    const std::vector<std::string> files{
        std::string(R"({"ciphertext":")") + kKnownCiphertext + R"(","nonce":")" + kKnownNonce +
            R"("})",
        std::string(R"({"nonce":")") + kKnownNonce + R"(","extra":1,"ciphertext":")" +
            kKnownCiphertext + R"("})",
        std::string(R"([")") + kKnownNonce + R"(",")" + kKnownCiphertext + R"("])",
    };
    for (const auto& file : files) {
        write_file(settings(), file);
        auto store = open_store();
        EXPECT_EQ(store->get_string("active_account_id"), "abc") << file;
    }
}

TEST_F(StoreTest, SavesTheExactFileFormatWithAFreshNonceEachTime) {
    auto store = open_store();
    // The members go in as b, a and are written as a, b, since nlohmann::json keeps object members
    // sorted by name.
    ASSERT_TRUE(store->set("k", json{{"b", 1}, {"a", 2}}));
    const std::string first = read_file(settings());
    ASSERT_TRUE(store->set("k", json{{"b", 1}, {"a", 2}}));
    const std::string second = read_file(settings());

    // The pattern must match the whole file, so it also rules out spaces, a final newline and
    // another member order. A 12-byte nonce is exactly 16 base64 characters without padding. The
    // brackets around the braces keep them from being read as a repeat count.
    const auto format = testing::MatchesRegex(
        R"([{]"nonce":"[A-Za-z0-9+/]{16}","ciphertext":"[A-Za-z0-9+/]+=*"[}])");
    EXPECT_THAT(first, format);
    EXPECT_THAT(second, format);
    // Equal content must still give different files: GCM loses its protection once one key seals
    // two texts under the same nonce.
    EXPECT_NE(first, second);
    // plaintext {"k":{"a":2,"b":1}} (19 bytes) + 16-byte tag = 35 bytes = 48 base64 characters
    EXPECT_EQ(json::parse(first)["ciphertext"].get<std::string>().size(), 48u);

    // Putting each file back and opening it shows that the nonce written is the one the content
    // was sealed with.
    for (const auto& file : {first, second}) {
        write_file(settings(), file);
        EXPECT_EQ(open_store()->get("k"), (json{{"a", 2}, {"b", 1}}));
    }
}

TEST_F(StoreTest, UnusableFilesAreMovedAsideUnchangedAndTheStoreStartsEmpty) {
    const std::string good = known_file();
    // 11 and 13 lie on either side of the required 12. Both values are valid base64, so the length
    // check has to refuse them, not the decoder.
    const std::string bad_nonce_11 = json{
        {"nonce", text::base64_encode(std::string(11, 'n'))},
        {"ciphertext", kKnownCiphertext}}.dump();
    const std::string bad_nonce_13 = json{
        {"nonce", text::base64_encode(std::string(13, 'n'))},
        {"ciphertext", kKnownCiphertext}}.dump();
    struct Case {
        const char* name;
        std::string file;
        std::string machine;
        std::string reason_start;
    };
    // The cases fail at different layers: outer JSON, its fields, base64, nonce length, the GCM
    // tag, then the decrypted content. 5XO4 is still valid base64, so only the tag can catch it.
    // In the trailing-bits case the last character goes from A (000000) to B (000001), setting a
    // bit that belongs to no byte. The five bytes of "short" cannot hold a 16-byte tag.
    const std::vector<Case> cases{
        {"another machine's key", good, "other-machine", "Failed to decrypt data: "},
        {"a changed ciphertext", std::string(good).replace(good.find("5XO3"), 4, "5XO4"), kMachine,
         "Failed to decrypt data: "},
        {"truncated", good.substr(0, good.size() / 2), kMachine, "[json.exception.parse_error"},
        {"empty", "", kMachine, "[json.exception.parse_error"},
        {"garbage", "\x89PNG\r\n\x1a\n garbage", kMachine, "[json.exception.parse_error"},
        {"nonce of 11 bytes", bad_nonce_11, kMachine, "nonce has the wrong length: 11"},
        {"nonce of 13 bytes", bad_nonce_13, kMachine, "nonce has the wrong length: 13"},
        {"base64 without padding",
         std::string(R"({"nonce":")") + kKnownNonce + R"(","ciphertext":")" +
             std::string(kKnownCiphertext).substr(0, std::strlen(kKnownCiphertext) - 2) + R"("})",
         kMachine, "Invalid base64"},
        {"base64 with non-zero trailing bits",
         std::string(R"({"nonce":")") + kKnownNonce +
             R"(","ciphertext":"5XO3S/vUhy8hWlGbdvtE3SvojlKlSXMJWvUT+0kOfkJ+5grV5H+jI2W8hxhg0SOF8e7GEigHZBgmvB=="})",
         kMachine, "Invalid base64"},
        {"ciphertext shorter than a tag",
         json{{"nonce", kKnownNonce}, {"ciphertext", text::base64_encode("short")}}.dump(),
         kMachine, "Failed to decrypt data: "},
        {"missing ciphertext", json{{"nonce", kKnownNonce}}.dump(), kMachine,
         "missing field `ciphertext`"},
        {"doubled nonce",
         std::string(R"({"nonce":")") + kKnownNonce + R"(","nonce":")" + kKnownNonce +
             R"(","ciphertext":")" + kKnownCiphertext + R"("})",
         kMachine, "duplicate field `nonce`"},
        {"a number as nonce", R"({"nonce":1,"ciphertext":"AAAA"})", kMachine,
         "invalid type for `nonce`"},
        {"pair form of three", std::string(R"(["a","b","c"])"), kMachine, "invalid settings file"},
        {"plaintext not an object", sealed_file(kMachine, "[1,2]"), kMachine,
         "invalid settings content: expected a map"},
        {"plaintext not JSON", sealed_file(kMachine, "{\"token\":\"secret-token"), kMachine,
         "invalid settings content: JSON syntax error"},
    };
    // Aside names carry the time only to the second, so cases that run within one second want the
    // same name. Collecting the names shows that each got its own.
    std::set<std::string> asides;
    for (const auto& c : cases) {
        write_file(settings(), c.file);
        // The key answered, so a file it does not open is damaged too.
        auto store = StoreService::open(settings(), kept_keys(c.machine));
        EXPECT_EQ(store->get("active_account_id"), std::nullopt) << c.name;
        const auto& notice = store->notice();
        ASSERT_TRUE(notice) << c.name;
        const std::string aside = notice->file.filename().string();
        EXPECT_THAT(aside,
                    testing::MatchesRegex(R"(settings\.dat\.damaged-[0-9]{8}T[0-9]{6}Z(-[0-9]+)?)"))
            << c.name;
        EXPECT_TRUE(asides.insert(aside).second) << c.name << ": an earlier file was replaced";
        EXPECT_EQ(notice->file.parent_path(), home.app_dir()) << c.name;
        EXPECT_EQ(read_file(notice->file), c.file) << c.name;
        EXPECT_FALSE(std::filesystem::exists(settings())) << c.name;
        // rfind from position 0 can match only at the start, which makes this a prefix test. The
        // next word is left out because the messages say read, opened or reached, depending on the
        // failure.
        EXPECT_EQ(notice->message.rfind("The settings file could not be ", 0), 0u)
            << notice->message;
        EXPECT_NE(notice->message.find("(" + c.reason_start), std::string::npos)
            << c.name << ": " << notice->message;
        EXPECT_NE(notice->message.find("It was kept unchanged as " + aside +
                                       ", and Quorlan started with no accounts."),
                  std::string::npos)
            << notice->message;
        // One case decrypts to broken JSON that holds this text. The JSON library's own parse
        // errors can quote the input they stopped at, so such a message must not be passed on for
        // decrypted content.
        EXPECT_EQ(notice->message.find("secret-token"), std::string::npos) << c.name;

        // The next change starts a new file and leaves the old one as it is.
        ASSERT_TRUE(store->set("active_account_id", "fresh")) << c.name;
        EXPECT_EQ(read_file(notice->file), c.file) << c.name;
        // Removes the new file, so the next case starts with no settings file but its own.
        std::filesystem::remove(settings());
    }
    for (const auto& aside : asides) EXPECT_TRUE(std::filesystem::exists(home.app_dir() / aside));
}

TEST_F(StoreTest, WhatIsNoRegularFileOrPassesTheSizeLimitIsMovedAsideUnread) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        std::string reason;
        // The type expected at the aside path itself, without following a link.
        std::filesystem::file_type kept_as;
    };
    const std::vector<Case> cases{
        // Opened for reading the usual way, a pipe holds the start until someone writes to it.
        {"a named pipe", [](const auto& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         "(a named pipe, not a regular file)", std::filesystem::file_type::fifo},
        {"a socket",
         [](const auto& path) {
             int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // The struct is zeroed and one byte is held back, so the path stays terminated; it
             // has to fit in sun_path for the socket to appear at the settings path. bind creates
             // the file, which remains after the descriptor is closed.
             std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
             ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             ::close(fd);
         },
         "(a socket, not a regular file)", std::filesystem::file_type::socket},
        {"a link to a device",
         [](const auto& path) { std::filesystem::create_symlink("/dev/zero", path); },
         "(a character device, not a regular file)", std::filesystem::file_type::symlink},
        // Sparse: read whole, it would take its size in memory before anything is judged.
        {"a file past the limit",
         [](const auto& path) {
             write_file(path, "");
             std::filesystem::resize_file(path, services::kSettingsFileLimit + 1);
         },
         "(16777217 bytes, over the limit of 16 MiB)", std::filesystem::file_type::regular},
        {"a file at the limit",
         [](const auto& path) {
             // Exactly 16 MiB passes the size check, is read, and then fails as JSON because it
             // holds only zero bytes. With the case above, this fixes the limit to the byte.
             write_file(path, "");
             std::filesystem::resize_file(path, services::kSettingsFileLimit);
         },
         "([json.exception.parse_error", std::filesystem::file_type::regular},
    };
    // mkfifo, bind and create_symlink do not create parent folders.
    std::filesystem::create_directories(home.app_dir());
    for (const auto& c : cases) {
        c.make(settings());
        auto store = open_store();
        const auto& notice = store->notice();
        ASSERT_TRUE(notice) << c.name;
        EXPECT_THAT(notice->message,
                    testing::StartsWith("The settings file could not be read " + c.reason))
            << c.name;
        EXPECT_THAT(notice->message, testing::HasSubstr("It was kept unchanged as " +
                                                        notice->file.filename().string()))
            << c.name;
        // For the link to /dev/zero, the message names the device behind it, while what moves is
        // the link itself. symlink_status tells the two apart; status would follow the link and
        // report the device.
        EXPECT_EQ(std::filesystem::symlink_status(notice->file).type(), c.kept_as) << c.name;
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(settings())))
            << c.name;
        ASSERT_TRUE(store->set("k", "v")) << c.name;
        std::filesystem::remove(settings());
    }
}

TEST_F(StoreTest, ASaveThatWouldPassTheSizeLimitIsRefusedAndChangesNothing) {
    auto store = open_store();
    ASSERT_TRUE(store->set("k", "old"));
    const std::string before = read_file(settings());
    // Base64 makes the file a third larger than what it seals.
    auto saved = store->set("k", std::string(services::kSettingsFileLimit * 3 / 4, 'x'));
    // The 12582912 characters plus 8 bytes of JSON and the 16-byte tag make 12582936 bytes, which
    // base64 turns into 16777248 characters. That is 32 over the limit of 16777216, even before
    // the nonce and the outer JSON.
    ASSERT_FALSE(saved);
    EXPECT_THAT(saved.error().display(),
                testing::MatchesRegex("Cannot save the settings: the settings would take [0-9]+ "
                                      "bytes, over the limit of 16 MiB"));
    // The value in memory must go back too, or a later save would write what was refused here.
    EXPECT_EQ(store->get_string("k"), "old");
    EXPECT_TRUE(read_file(settings()) == before);
    EXPECT_EQ(files_beside(), (std::set<std::string>{"settings.dat", "settings.dat.lock"}));
}

TEST_F(StoreTest, AFileThatMayBeSealedWithAnAbsentKeyStaysInPlaceAndRefusesChanges) {
    const std::string file = known_file();
    write_file(settings(), file);
    // No secret service answered: the machine key is the only one, and it does not open the file.
    auto store = open_store("other-machine");
    ASSERT_TRUE(store->notice());
    EXPECT_EQ(store->notice()->file, settings());
    EXPECT_EQ(store->notice()->message,
              "The settings file could not be opened (Failed to decrypt data: authentication "
              "failed). It may be sealed with the key that the desktop's secret service keeps, "
              "which gave none at this start (none was asked for); the file was left in place "
              "until it can be opened, and Quorlan started with no accounts.");
    EXPECT_EQ(store->get("active_account_id"), std::nullopt);

    // A save would replace a file that the absent key may still open, so the store refuses it and
    // gives the reason found at opening.
    auto changed = store->set("active_account_id", "new");
    ASSERT_FALSE(changed);
    EXPECT_EQ(changed.error().display(),
              "Cannot save the settings: " + settings().string() +
                  " cannot be read (Failed to decrypt data: authentication failed)");
    EXPECT_EQ(read_file(settings()), file);
    EXPECT_EQ(files_beside(), (std::set<std::string>{"settings.dat", "settings.dat.lock"}));
}

TEST_F(StoreTest, WhatCannotBeReachedOrMovedStaysAndSaysWhy) {
    // The folder is a regular file: the settings file's metadata cannot be read (ENOTDIR).
    write_file(home.app_dir(), "not a folder");
    auto under_file = open_store();
    ASSERT_TRUE(under_file->notice());
    EXPECT_EQ(under_file->notice()->message,
              "The settings file could not be reached (Not a directory). Nothing was changed, and "
              "Quorlan started with no accounts.");
    auto refused = under_file->set("k", "v");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().display(),
              "Cannot save the settings: " + home.app_dir().string() + ": Not a directory");
    EXPECT_EQ(read_file(home.app_dir()), "not a folder");

    // settings.dat is a folder: it goes aside whole, content and all.
    std::filesystem::remove(home.app_dir());
    write_file(settings() / "child", "kept");
    auto over_folder = open_store();
    ASSERT_TRUE(over_folder->notice());
    EXPECT_THAT(over_folder->notice()->message,
                testing::StartsWith("The settings file could not be read (Is a directory)."));
    EXPECT_EQ(read_file(over_folder->notice()->file / "child"), "kept");
    // With the folder out of the way, the name is free for a settings file.
    EXPECT_TRUE(over_folder->set("k", "v"));

    // A damaged file in a read-only folder cannot be moved aside.
    std::filesystem::remove_all(home.app_dir());
    write_file(settings(), "garbage");
    {
        // The block ends before the checks below, so the folder is writable again by then.
        test_support::ReadOnlyFolder read_only(home.app_dir());
        auto store = open_store();
        ASSERT_TRUE(store->notice());
        // Nothing was moved, so the notice gives the original path and not an aside name.
        EXPECT_EQ(store->notice()->file, settings());
        EXPECT_THAT(store->notice()->message,
                    testing::HasSubstr("It could not be moved aside (" + settings().string() +
                                       ": Permission denied), so it was left in place until it "
                                       "can be read, and Quorlan started with no accounts."));
    }
    // There is no lock file either, since it could not be created in the read-only folder.
    EXPECT_EQ(files_beside(), std::set<std::string>{"settings.dat"});
    EXPECT_EQ(read_file(settings()), "garbage");
}

TEST_F(StoreTest, AFolderWhereNoChangeCanBeSavedIsToldAtStart) {
    // The folder argument is whichever path refused the write: the app folder, the lock file, or
    // the data folder when the app folder does not exist yet.
    auto told = [](const std::filesystem::path& folder, const char* started_with) {
        return "The settings folder cannot be written (" + folder.string() +
               ": Permission denied). Quorlan started with " + started_with +
               "; no change can be saved until the folder can be written.";
    };
    // This save also leaves the lock file behind. The first read-only start can therefore take the
    // lock and fails only on creating a new file, which is why its message names the folder.
    ASSERT_TRUE(open_store()->set("k", "v"));
    const auto files = files_beside();
    {
        test_support::ReadOnlyFolder read_only(home.app_dir());
        auto store = open_store();
        ASSERT_TRUE(store->notice());
        EXPECT_EQ(store->notice()->message, told(home.app_dir(), "the accounts saved there"));
        EXPECT_EQ(store->notice()->file, settings());
        EXPECT_EQ(store->get_string("k"), "v");
    }
    EXPECT_EQ(files_beside(), files) << "the trial write leaves nothing behind";
    EXPECT_FALSE(open_store()->notice()) << "told only while the folder cannot be written";

    // Without even the lock file, the lock is what cannot be made.
    std::filesystem::remove(home.app_dir() / "settings.dat.lock");
    {
        test_support::ReadOnlyFolder read_only(home.app_dir());
        auto store = open_store();
        ASSERT_TRUE(store->notice());
        EXPECT_EQ(store->notice()->message,
                  told(settings().string() + ".lock", "the accounts saved there"));
    }

    // Not made yet, in a data folder that cannot take it: nothing is made to find out.
    std::filesystem::remove_all(home.app_dir());
    // Without a block of its own it lasts until the test body ends, which is still before the
    // fixture's home is destroyed.
    test_support::ReadOnlyFolder read_only(home.data_home());
    auto store = open_store();
    ASSERT_TRUE(store->notice());
    EXPECT_EQ(store->notice()->message, told(home.data_home(), "no accounts"));
    EXPECT_FALSE(std::filesystem::exists(home.app_dir()));
}

TEST_F(StoreTest, AFileSealedWithTheMachineKeyOpensAndIsSealedAtOnceWithTheKeptKey) {
    write_file(settings(), known_file());
    auto kept = services::SettingsKey::random();
    ASSERT_TRUE(kept);
    // The file is sealed with the machine key, so it opens only through earlier. Opening must then
    // write it again under key, with no change asked for by the caller.
    auto store = StoreService::open(
        settings(), {.key = *kept, .earlier = services::SettingsKey::from_machine_id(kMachine)});
    EXPECT_FALSE(store->notice());
    EXPECT_EQ(store->get_string("active_account_id"), "abc");

    // Anyone who reads the machine identifier could open it until it is sealed again.
    EXPECT_TRUE(open_store()->notice()) << "the machine key still opens the file";
    // The open above had only the machine key, so it left the file in place; had it moved the file
    // aside, nothing would remain to open here. No earlier key is given now, so the kept key has
    // to open the file alone.
    auto reopened = StoreService::open(settings(), {.key = *kept});
    EXPECT_FALSE(reopened->notice());
    EXPECT_EQ(reopened->get_string("note"), "caf\xc3\xa9");
}

TEST(MoveAside, NeverReplacesAnEarlierFile) {
    test_support::TempDataHome home;
    const auto target = home.root() / "settings.dat";
    const std::time_t when = 1735787045;  // 2025-01-02T03:04:05Z
    std::vector<std::filesystem::path> asides;
    for (const std::string content : {"first", "second", "third"}) {
        write_file(target, content);
        // The time is passed in, so the three moves share one second and their names are known
        // beforehand.
        auto aside = services::move_aside(target, "damaged", when);
        ASSERT_TRUE(aside) << aside.error();
        asides.push_back(*aside);
        EXPECT_FALSE(std::filesystem::exists(target));
    }
    const std::string base = (home.root() / "settings.dat.damaged-20250102T030405Z").string();
    // The first name has no number and the count starts at 2, so the third file in the same second
    // gets -3.
    EXPECT_EQ(asides, (std::vector<std::filesystem::path>{base, base + "-2", base + "-3"}));
    EXPECT_EQ(read_file(asides[0]), "first");
    EXPECT_EQ(read_file(asides[1]), "second");
    EXPECT_EQ(read_file(asides[2]), "third");

    // The last pass of the loop moved the target away, so there is nothing left to move. The error
    // gives the path and the system's reason.
    auto missing = services::move_aside(target, "damaged", when);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), target.string() + ": No such file or directory");
}

TEST_F(StoreTest, AnEmptyMachineIdentifierIsRefused) {
    auto store = StoreService::open(settings(), "");
    ASSERT_FALSE(store);
    // An empty identifier would still hash to a key, and to the same one on each machine that
    // lacks an identifier.
    EXPECT_EQ(store.error().display().rfind("Failed to get machine UID: ", 0), 0u);
}

TEST_F(StoreTest, ReadsNeverFailAndAWrongTypeGivesNone) {
    auto store = open_store();
    ASSERT_TRUE(store->set("active_account_id", 5));
    // The key exists but holds a number, and get_string neither converts it nor reports an error.
    EXPECT_EQ(store->get_string("active_account_id"), std::nullopt);
    EXPECT_EQ(store->get_string("absent"), std::nullopt);
}

TEST_F(StoreTest, RemovingAnAbsentKeyStillRewritesTheFile) {
    auto store = open_store();
    ASSERT_TRUE(store->set("k", "v"));
    const std::string before = read_file(settings());
    auto removed = store->remove("absent");
    ASSERT_TRUE(removed);
    // The outer result tells whether the save worked, the inner one what was stored before. An
    // absent key is therefore a success without a value.
    EXPECT_EQ(*removed, std::nullopt);
    // The content is the same as before, so the difference comes from the fresh nonce and proves
    // that the file was written.
    EXPECT_NE(read_file(settings()), before);

    auto removed_k = store->remove("k");
    ASSERT_TRUE(removed_k);
    EXPECT_EQ(*removed_k, json("v"));
    EXPECT_EQ(open_store()->get("k"), std::nullopt);
}

TEST_F(StoreTest, AFailedSaveChangesNothingAndSaysWhereAndWhy) {
    auto store = open_store();
    ASSERT_TRUE(store->set("k", "old"));
    const std::string before = read_file(settings());
    {
        test_support::ReadOnlyFolder read_only(home.app_dir());
        // The lock file already exists and can be opened, so the save gets as far as its temporary
        // file and fails there, and the error names the folder.
        auto saved = store->set("k", "new");
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.error().display(),
                  "Cannot save the settings: " + home.app_dir().string() + ": Permission denied");
        EXPECT_EQ(store->get_string("k"), "old");
    }
    EXPECT_TRUE(read_file(settings()) == before);
    EXPECT_EQ(files_beside(), (std::set<std::string>{"settings.dat", "settings.dat.lock"}))
        << "no temporary file stays behind";

    // Without even the lock file, the lock is what cannot be made.
    std::filesystem::remove(home.app_dir() / "settings.dat.lock");
    test_support::ReadOnlyFolder read_only(home.app_dir());
    // The lock is taken before the temporary file is made, so without a lock file the save stops
    // earlier and names that path instead. A refused removal keeps the value, just as a refused
    // set does.
    auto locked = store->remove("k");
    ASSERT_FALSE(locked);
    EXPECT_EQ(locked.error().display(),
              "Cannot save the settings: " + settings().string() + ".lock: Permission denied");
    EXPECT_EQ(store->get_string("k"), "old");
}

TEST_F(StoreTest, AProcessKilledPartWayThroughASaveLeavesTheOldFileWhole) {
    {
        // The block closes this store before the fork, so the child does not inherit it.
        auto store = open_store();
        ASSERT_TRUE(store->set("generation", 0));
    }
    const std::string before = read_file(settings());
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The kernel kills the writer (SIGXFSZ) once a file it writes passes 64 KiB.
        rlimit limit{65536, 65536};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        auto store = StoreService::open(settings(), kMachine);
        // With its JSON and tag, this value seals to 266712 base64 characters, about four times
        // the limit, so the signal comes in the middle of writing. Should the save get through,
        // _exit leaves without running destructors, so the child does not take down the folder
        // that the parent still uses.
        if (store) (void)(*store)->set("generation", std::string(200000, 'x'));
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that reached _exit would not count as signaled, so the test cannot pass without the
    // kill having happened.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    EXPECT_TRUE(read_file(settings()) == before) << "the file changed";

    ASSERT_EQ(files_beside().size(), 3u) << "the killed save left its temporary file";
    // The kernel dropped the locks of the killed process, so opening can treat its temporary file
    // as stale and remove it.
    auto reopened = open_store();
    EXPECT_EQ(reopened->get("generation"), json(0));
    EXPECT_EQ(files_beside(), (std::set<std::string>{"settings.dat", "settings.dat.lock"}));
}

TEST_F(StoreTest, OpeningRemovesOnlyTheTemporaryFilesOfDeadSaves) {
    {
        auto store = open_store();
        ASSERT_TRUE(store->set("k", "v"));
    }
    // A stale name is .settings.dat. followed by six letters or digits, as mkostemp fills in
    // XXXXXX. These names must survive: toolong7 has eight characters, ab-123 has a hyphen, one
    // name lacks the leading dot and one belongs to another file. Live00 and Folder do fit the
    // pattern, but the first is locked and the second is a folder.
    const std::set<std::string> others{"settings.dat",           "settings.dat.lock",
                                       ".settings.dat.toolong7", ".settings.dat.ab-123",
                                       "settings.dat.Ab12Cd",    ".other.dat.Ab12Cd",
                                       ".settings.dat.Live00",   ".settings.dat.Folder"};
    for (const char* stale : {".settings.dat.Ab12Cd", ".settings.dat.zz9YY0"})
        write_file(home.app_dir() / stale, "an old copy");
    // settings.dat and its lock file come from the store above and are skipped, so their content
    // is not overwritten.
    for (const auto& name : others) {
        if (name == ".settings.dat.Folder") {
            std::filesystem::create_directories(home.app_dir() / name / "child");
        } else if (name != "settings.dat" && name != "settings.dat.lock") {
            write_file(home.app_dir() / name, "not ours to remove");
        }
    }
    // A save of another running instance still holds its temporary file.
    const auto live = home.app_dir() / ".settings.dat.Live00";
    int held = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // A flock lock belongs to the open file and not to the process, so the store meets it as a
    // stranger's lock even within this process. Closing the descriptor releases it, so it must
    // stay open until open_store has returned.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    auto store = open_store();
    ::close(held);
    EXPECT_EQ(store->get_string("k"), "v");
    EXPECT_EQ(files_beside(), others);
}

TEST_F(StoreTest, AStartingProcessLeavesTheTemporaryFileOfASaveInProgress) {
    {
        auto store = open_store();
        ASSERT_TRUE(store->set("k", "before"));
    }
    // Made before the fork so that both sides share it. The saver uses it to say that its
    // temporary file exists.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t saver = ::fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
        // A save caught where it has made its temporary file and not locked that file yet.
        auto lock = services::FileLock::take(settings());
        // mkostemp writes the chosen name into this string, which then serves as the source path
        // for the rename.
        std::string temp = (home.app_dir() / ".settings.dat.XXXXXX").string();
        int fd = lock ? ::mkostemp(temp.data(), O_CLOEXEC) : -1;
        // Sealed with the machine key, so that open_store can read it after the rename. The exit
        // status tells the parent how far the saver got: 2 for a failed setup, 1 for a failed
        // rename, 0 for a finished save.
        const std::string file = sealed_file(kMachine, R"({"k":"saved"})");
        if (fd < 0 || ::write(fd, file.data(), file.size()) != static_cast<ssize_t>(file.size()))
            ::_exit(2);
        ::close(fd);
        (void)!::write(ready[1], "r", 1);
        ::usleep(300000);  // the starting process meets the file in this gap
        ::_exit(::rename(temp.c_str(), settings().c_str()) == 0 ? 0 : 1);
    }
    ::close(ready[1]);
    char byte = 0;
    // The parent has closed its own writing end, so if the saver dies early this read returns 0
    // and the test fails instead of waiting forever.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);

    auto started = open_store();
    int status = 0;
    ::waitpid(saver, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save's rename failed: its file was taken for stale";
    EXPECT_FALSE(started->notice());
    // An open that did not wait for the saver's lock would read "before", or remove the unlocked
    // temporary file and make the rename fail. "saved" shows that it waited until the saver was
    // done.
    EXPECT_EQ(started->get_string("k"), "saved");
    EXPECT_EQ(files_beside(), (std::set<std::string>{"settings.dat", "settings.dat.lock"}));
}

TEST(MachineId, FirstReadableCandidateTrimmedAndNeverEmpty) {
    test_support::TempDataHome home;
    const auto present = home.root() / "machine-id";
    const auto blank = home.root() / "blank-id";
    const auto missing = home.root() / "missing";
    write_file(present, "  0123456789abcdef\n");
    write_file(blank, " \n\t");
    struct Case {
        std::vector<std::filesystem::path> candidates;
        std::optional<std::string> id;
    };
    // The first file that can be read decides, even when it is blank: blank before present gives
    // none, while missing before present moves on. An empty list gives none as well.
    const std::vector<Case> cases{
        {{present, blank}, "0123456789abcdef"},
        {{missing, present}, "0123456789abcdef"},
        {{blank, present}, std::nullopt},
        {{missing}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        auto id = services::read_machine_id(c.candidates);
        if (c.id) {
            EXPECT_EQ(id.value_or("<error>"), *c.id);
        } else {
            // The streamed part runs only when the check fails, which is when id holds a value to
            // print.
            EXPECT_FALSE(id) << *id;
        }
    }
}

TEST_F(StoreTest, CreateUsesTheDataFolderAndFallsBackToTheHomeFolder) {
    auto store = StoreService::create({});
    ASSERT_TRUE(store) << store.error().full();
    EXPECT_EQ((*store)->path(), settings());

    ::unsetenv("XDG_DATA_HOME");
    auto fallback = StoreService::create({});
    ASSERT_TRUE(fallback) << fallback.error().full();
    // Without XDG_DATA_HOME, the path is built from the home folder and .local/share, the default
    // of the XDG base directory specification.
    EXPECT_EQ((*fallback)->path(), home.root() / "home" / ".local" / "share" /
                                       "studio.velmoray.quorlan" / "settings.dat");
}

}  // namespace
