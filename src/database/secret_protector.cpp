/*
 * Keeps one protector for the whole process behind a mutex, so two threads asking at once get the
 * same one. Callers receive shared ownership: one replaced by setCurrentForTesting() lives on
 * until its last holder lets go.
 */
#include "database/secret_protector.h"

#include "database/aes_gcm_secret_protector.h"

#include <mutex>

namespace {
std::mutex protectorMutex;
std::shared_ptr<SecretProtector> &protectorSlot() {
    static std::shared_ptr<SecretProtector> protector;
    return protector;
}
} // namespace

std::shared_ptr<SecretProtector> SecretProtector::current() {
    std::lock_guard lock(protectorMutex);
    auto &slot = protectorSlot();
    if (!slot) {
        slot = std::make_shared<AesGcmSecretProtector>(AesGcmSecretProtector::defaultKeyFile(),
                                                       AesGcmSecretProtector::defaultKeychainService());
    }
    return slot;
}

void SecretProtector::setCurrentForTesting(std::shared_ptr<SecretProtector> protector) {
    std::lock_guard lock(protectorMutex);
    protectorSlot() = std::move(protector);
}
