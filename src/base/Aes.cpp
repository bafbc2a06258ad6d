/*
 * Encrypts and decrypts whole buffers in one pass through OpenSSL's EVP interface. Both directions
 * share run, which copies the key text into a self-wiping buffer, feeds the input and then lets
 * the final step add or check the padding. Every failure gives an empty optional, never partial
 * output.
 */
#include "base/Aes.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>

namespace aes {

namespace {

// Lets unique_ptr free the context on every return path of run.
struct CipherFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// A zeroed 65-byte buffer holding at most 64 bytes of the key text; wiped when it goes.
struct KeyBuffer {
    // bytes is zeroed before this body runs, so a short key text is followed by zeros; the cipher
    // reads the first 32 bytes.
    explicit KeyBuffer(std::string_view text) {
        std::memcpy(bytes.data(), text.data(), std::min<size_t>(text.size(), bytes.size() - 1));
    }
    ~KeyBuffer() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
    // Not copyable, so that the key is held in one place and wiped there.
    KeyBuffer(const KeyBuffer&) = delete;
    KeyBuffer& operator=(const KeyBuffer&) = delete;
    std::array<unsigned char, 65> bytes{};
};

std::optional<std::vector<uint8_t>> run(std::span<const uint8_t> input, std::string_view keyText,
                                        bool encrypting) {
    // EVP takes int lengths; the output holds a block more than the input.
    if (input.size() > size_t(std::numeric_limits<int>::max()) - 32) return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, CipherFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return std::nullopt;
    const KeyBuffer key(keyText);
    const std::array<unsigned char, 16> iv{};
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.bytes.data(), iv.data(),
                          encrypting ? 1 : 0) != 1)
        return std::nullopt;
    std::vector<uint8_t> out(input.size() + 16);
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(),
                         static_cast<int>(input.size())) != 1)
        return std::nullopt;
    int last = 0;
    // The final step writes behind what the update wrote. Encrypting 20 bytes gives 16 and then
    // 16; decrypting those 32 gives 16 and then 4.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1) {
        // A failed decryption may already have put decrypted blocks here.
        OPENSSL_cleanse(out.data(), out.size());
        return std::nullopt;
    }
    out.resize(static_cast<size_t>(written) + static_cast<size_t>(last));
    return out;
}

}  // namespace

std::optional<std::vector<uint8_t>> encrypt(std::span<const uint8_t> plain,
                                            std::string_view keyText) {
    return run(plain, keyText, true);
}

std::optional<std::vector<uint8_t>> decrypt(std::span<const uint8_t> cipher,
                                            std::string_view keyText) {
    return run(cipher, keyText, false);
}

}  // namespace aes
