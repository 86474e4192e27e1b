// Fixed values shared with the school server. Both sides compute the same
// digests from them, so none of them is a secret and none may change once
// offline copies exist (the teacher entropy includes the password digest).
#pragma once
#include <string_view>

namespace qv::legacy {

// PasswordDigest = SHA-1(salt + password + "--").
inline constexpr std::string_view kPasswordSalt = "qv-school-1-";
// CheckDigest = SHA-1(prefix + text + "--"): a request's integrity tag, not security.
inline constexpr std::string_view kCheckPrefix = "qv-check--";
inline constexpr std::string_view kDigestSuffix = "--";

// Field key = SHA-256(prefix + school code lower-cased and trimmed). Knowing
// the code is enough to unscramble a field: this hides nothing from anyone
// who has it.
inline constexpr std::string_view kFieldKeyPrefix = "qv-field--";
// "~" + base64url(nonce ‖ ciphertext ‖ tag) marks an enciphered field.
inline constexpr char kEncipheredMark = '~';
inline constexpr size_t kFieldNonceSize = 12;
inline constexpr size_t kFieldTagSize = 16;
inline constexpr std::string_view kFieldTagLabel = "tag";

// The program's version as the server sees it: this prefix and the release.
inline constexpr std::string_view kVersionPrefix = "cpp-";

// A row is deleted when this member holds anything but "", "0" or null.
inline constexpr std::string_view kDeletedMember = "deleted_id";

} // namespace qv::legacy
