/*
 * Derives a key pair from a seed and prints the public key, the expanded private key and the text
 * of the command that sets it.
 */
#include "probe/identity_key_command.h"

#include "probe/probe_output.h"
#include "screens/remote/identity_key.h"

int runIdentityKeyCommand(const QStringList &args) {
    if (args.size() != 1) return probeUsage(identityKeyCommand);
    // Checked before the conversion, because QByteArray::fromHex skips characters that are not
    // hexadecimal instead of failing.
    if (const auto refusal = IdentityKey::seedRefusal(args[0])) {
        printError(refusal->message);
        return 0;
    }
    const IdentityKey::KeyPair pair = IdentityKey::fromSeed(QByteArray::fromHex(args[0].toLatin1()));
    const QByteArray expanded = IdentityKey::expandPrivateKey(pair.seed);
    printOrderedJsonLine({{"publicKey", pair.publicKey.toHex().toStdString()},
                          {"expandedPrivateKey", expanded.toHex().toStdString()},
                          {"command", IdentityKey::setCommand(expanded).toStdString()}});
    return 0;
}
