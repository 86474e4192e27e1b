// The credential store on Linux: the Secret Service (through libsecret) when
// one answers on the session bus with its default collection unlocked, else
// a file in the user's key folder sealed with the user's key. A lookup tries
// both, so a secret kept while no service answered is still found later.
#include "platform/credentials.h"

#include <cstdlib>
#include <fcntl.h>
#include <libsecret/secret.h>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

#include "core/base64.h"
#include "core/json.h"
#include "platform/linux/user_key.h"
#include "platform/protect.h"

namespace qv::platform {

namespace {

constexpr const char* kFileEntropy = "quorvale-credentials";

const SecretSchema* Schema()
{
    static const SecretSchema schema = {
        "org.quorvale.Credential", SECRET_SCHEMA_NONE,
        {{"target", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}}, 0, nullptr, nullptr,
        nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

// Only an existing session bus: without one, the bus library would try to
// start a bus of its own through X.
bool HasSessionBus()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime && ::access((std::string(runtime) + "/bus").c_str(), F_OK) == 0;
}

// A service that would have to ask the user to unlock it doesn't count: the
// program can't show its prompt and would wait.
bool ServiceAnswers()
{
    if (!HasSessionBus()) return false;
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (!service) {
        g_clear_error(&error);
        return false;
    }
    SecretCollection* collection =
        secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
    g_clear_error(&error);
    bool ok = collection && !secret_collection_get_locked(collection);
    if (collection) g_object_unref(collection);
    g_object_unref(service);
    return ok;
}

// ---- The sealed file: a JSON object of target -> base64 of the secret ----

std::filesystem::path StoreFile()
{
    std::filesystem::path folder = UserKeyFolder();
    return folder.empty() ? folder : folder / "credentials.dat";
}

// Holds the file for one change, against this program's threads and other
// programs of the same user.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& file) : hold_(threads_)
    {
        std::filesystem::path lock = file;
        lock += ".lock";
        fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~FileLock()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    static inline std::mutex threads_;
    std::lock_guard<std::mutex> hold_;
    int fd_ = -1;
};

// A missing file is an empty store; one that can't be opened is an error.
bool ReadStore(const std::filesystem::path& file, json::Value& store)
{
    store = json::MakeObject();
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return !ec;
    std::string text;
    bool ok = ReadProtectedFile(file, kFileEntropy, text) && json::Parse(text, store) && store.type == json::TypeObject;
    WipeBytes(text);
    return ok;
}

bool WriteStore(const std::filesystem::path& file, const json::Value& store)
{
    std::string text = json::ToText(store);
    bool ok = WriteProtectedFile(file, kFileEntropy, text);
    WipeBytes(text);
    return ok;
}

// Removes every member of that name; true when one was there.
bool Remove(json::Value& store, std::string_view target)
{
    bool found = false;
    for (size_t i = store.keys.size(); i-- > 0;)
        if (store.keys[i] == target) {
            store.keys.erase(store.keys.begin() + (ptrdiff_t)i);
            store.values.erase(store.values.begin() + (ptrdiff_t)i);
            found = true;
        }
    return found;
}

bool FileSave(std::string_view target, std::string_view secret)
{
    std::filesystem::path file = StoreFile();
    if (file.empty()) return false;
    FileLock lock(file);
    json::Value store;
    if (!ReadStore(file, store)) return false;
    store.Set(std::string(target), json::MakeString(Base64(secret)));
    return WriteStore(file, store);
}

bool FileLoad(std::string_view target, std::string& secret)
{
    std::filesystem::path file = StoreFile();
    if (file.empty()) return false;
    FileLock lock(file);
    json::Value store;
    if (!ReadStore(file, store)) return false;
    const json::Value* found = store.FindExact(target);
    return found && Base64Decode(found->text, secret);
}

bool FileDelete(std::string_view target)
{
    std::filesystem::path file = StoreFile();
    if (file.empty()) return false;
    FileLock lock(file);
    json::Value store;
    if (!ReadStore(file, store)) return false;
    return !Remove(store, target) || WriteStore(file, store);
}

// ---- The Secret Service ----

bool ServiceSave(const std::string& target, std::string_view secret)
{
    SecretValue* value = secret_value_new(secret.data(), (gssize)secret.size(), "application/octet-stream");
    GError* error = nullptr;
    std::string label = "Quorvale: " + target;
    gboolean ok = secret_password_store_binary_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value,
                                                    nullptr, &error, "target", target.c_str(), nullptr);
    g_clear_error(&error);
    secret_value_unref(value);
    return ok;
}

bool ServiceLoad(const std::string& target, std::string& secret)
{
    GError* error = nullptr;
    SecretValue* value =
        secret_password_lookup_binary_sync(Schema(), nullptr, &error, "target", target.c_str(), nullptr);
    g_clear_error(&error);
    if (!value) return false;
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    secret.assign(bytes, length);
    secret_value_unref(value);
    return true;
}

// True when removed or never there.
bool ServiceDelete(const std::string& target)
{
    GError* error = nullptr;
    secret_password_clear_sync(Schema(), nullptr, &error, "target", target.c_str(), nullptr);
    bool ok = error == nullptr;
    g_clear_error(&error);
    return ok;
}

} // namespace

bool SaveCredential(std::string_view target, std::string_view secret)
{
    std::string name(target);
    if (ServiceAnswers() && ServiceSave(name, secret)) {
        FileDelete(target); // an older copy from a time without the service
        return true;
    }
    return FileSave(target, secret);
}

bool LoadCredential(std::string_view target, std::string& secret)
{
    secret.clear();
    std::string name(target);
    if (ServiceAnswers() && ServiceLoad(name, secret)) return true;
    secret.clear();
    return FileLoad(target, secret);
}

bool DeleteCredential(std::string_view target)
{
    std::string name(target);
    bool service = !ServiceAnswers() || ServiceDelete(name);
    bool file = FileDelete(target);
    return service && file;
}

const char* CredentialStoreName(bool) { return "this computer's keyring"; }

} // namespace qv::platform
