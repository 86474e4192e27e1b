// Data protection with libsodium: XChaCha20-Poly1305 under the user's key,
// the caller's entropy as associated data, so a wrong entropy fails to open.
// Sealed form: "QVS1", a 24-byte random nonce, then the ciphertext and tag.
#include "platform/protect.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/linux/user_key.h"

namespace qv::platform {

namespace {

constexpr std::string_view kMagic = "QVS1";
constexpr size_t kKeySize = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr size_t kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr size_t kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;

bool ReadKeyFile(const std::filesystem::path& path, std::string& key)
{
    std::string bytes;
    if (!ReadFile(path, bytes)) return false;
    bool ok = bytes.size() == kKeySize;
    if (ok) key = bytes;
    WipeBytes(bytes);
    return ok;
}

// Writes a new key beside the final name and links it into place, so two
// programs starting at once agree on one key: the second link fails and that
// program reads the first one's.
bool MakeKeyFile(const std::filesystem::path& path)
{
    std::string key(kKeySize, '\0');
    randombytes_buf(key.data(), key.size());
    std::filesystem::path temp = path;
    // One piece at a time: GCC 12 at -O3 mistakes "." + text for an
    // overlapping copy (-Werror=restrict).
    temp += ".";
    temp += std::to_string(getpid());
    temp += ".new";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    bool ok = fd >= 0 && ::write(fd, key.data(), key.size()) == (ssize_t)key.size() && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    WipeBytes(key);
    ok = ok && (::link(temp.c_str(), path.c_str()) == 0 || errno == EEXIST);
    ::unlink(temp.c_str());
    return ok;
}

} // namespace

std::filesystem::path UserKeyFolder()
{
    std::filesystem::path local = KnownFolderPath(KnownFolder::LocalAppData);
    if (local.empty()) return {};
    std::filesystem::path folder = local / "quorvale-keys";
    ::mkdir(folder.c_str(), 0700);
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return {};
    if ((st.st_mode & 077) != 0) ::chmod(folder.c_str(), 0700);
    return folder;
}

bool UserKey(std::string& key)
{
    static std::mutex lock;
    static std::filesystem::path cachedFor;
    static std::string cached;
    std::filesystem::path folder = UserKeyFolder();
    if (folder.empty() || sodium_init() < 0) return false;
    std::filesystem::path path = folder / "user.key";
    std::lock_guard<std::mutex> hold(lock);
    if (cachedFor != path || cached.size() != kKeySize) {
        std::string fresh;
        if (!ReadKeyFile(path, fresh) && !(MakeKeyFile(path) && ReadKeyFile(path, fresh))) return false;
        WipeBytes(cached);
        cached = std::move(fresh);
        cachedFor = path;
    }
    key = cached;
    return true;
}

bool ProtectData(std::string_view bytes, std::string_view entropy, std::string& out)
{
    std::string key;
    if (!UserKey(key)) return false;
    std::string sealed(kMagic.size() + kNonceSize + bytes.size() + kTagSize, '\0');
    sealed.replace(0, kMagic.size(), kMagic);
    unsigned char* nonce = (unsigned char*)sealed.data() + kMagic.size();
    randombytes_buf(nonce, kNonceSize);
    unsigned long long length = 0;
    int rc = crypto_aead_xchacha20poly1305_ietf_encrypt(
        nonce + kNonceSize, &length, (const unsigned char*)bytes.data(), bytes.size(),
        (const unsigned char*)entropy.data(), entropy.size(), nullptr, nonce, (const unsigned char*)key.data());
    WipeBytes(key);
    if (rc != 0) return false;
    out = std::move(sealed);
    return true;
}

bool UnprotectData(std::string_view sealed, std::string_view entropy, std::string& out)
{
    if (sealed.size() < kMagic.size() + kNonceSize + kTagSize || sealed.substr(0, kMagic.size()) != kMagic)
        return false;
    std::string key;
    if (!UserKey(key)) return false;
    const unsigned char* nonce = (const unsigned char*)sealed.data() + kMagic.size();
    size_t cipherSize = sealed.size() - kMagic.size() - kNonceSize;
    std::string plain(cipherSize - kTagSize, '\0');
    unsigned long long length = 0;
    int rc = crypto_aead_xchacha20poly1305_ietf_decrypt(
        (unsigned char*)plain.data(), &length, nullptr, nonce + kNonceSize, cipherSize,
        (const unsigned char*)entropy.data(), entropy.size(), nonce, (const unsigned char*)key.data());
    WipeBytes(key);
    if (rc != 0) return false;
    out = std::move(plain);
    return true;
}

const char* SealedWith() { return "your account on this computer"; }

} // namespace qv::platform
