/*
 * Builds map requests, has the radio sign them and sends them to the web service. Both add
 * operations export an advert from the radio, turn it into a link and meet in addMarkers, which
 * makes the JSON, its digest and the signature in that order. Removal skips the JSON and signs the
 * key's hex text. Since a coroutine cannot wait inside a catch block, the operations store the
 * exception and show it after the block.
 */
#include "manager/online_map_manager.h"

#include "api/api.h"
#include "connection/connection.h"
#include "database/rows/contact.h"
#include "exceptions/companion_error_exception.h"
#include "exceptions/device_not_connected_exception.h"
#include "manager/connection_manager.h"
#include "manager/firmware_version_manager.h"
#include "services/shown_window.h"
#include "utils/crypto_util.h"
#include "utils/hex_util.h"
#include "utils/trellune_url_util.h"

#include <nlohmann/json.hpp>

namespace {

API &api() { return API::instance(); }

Connection &connectedRadio() { return ConnectionManager::connection(); }

SelfInfoResponse currentSelfInfo() {
    std::optional<SelfInfoResponse> selfInfo = ConnectionManager::currentSelfInfo();
    if (!selfInfo) throw DeviceNotConnectedException();
    return std::move(*selfInfo);
}

// The response is taken by reference, so the caller has to keep it until this task ends; both
// callers hold it in their own frame.
QCoro::Task<void> showAnswer(const ApiResponse &response) {
    if (response.message) co_await ShownWindow::current().showInfoMessage(*response.message);
}

QString addContactConfirmation() {
    return QStringList{
        QStringLiteral("Are you sure you want to add this node to the internet map? The following information will be "
                       "shared publicly:"),
        QStringLiteral("- Name."),
        QStringLiteral("- Public Key."),
        QStringLiteral("- Position (Latitude/Longitude)"),
        QStringLiteral("- Radio Settings."),
    }
        .join(QLatin1Char('\n'));
}

// The texts are made outside the coroutines: g++ 12 cannot hold a
// QStringLiteral temporary across a co_await.
QString addContactTitle() { return QStringLiteral("Add Map Marker"); }

QString contactNotFoundTitle() { return QStringLiteral("Can't share contact!"); }

QString contactNotFoundText() {
    return QStringLiteral(
        "You haven't received a recent advert from this contact. Send an advert from it, then try again.");
}

QString sharePositionNeededText() {
    return QStringLiteral("'Share Position in Advert' must be enabled in the settings screen to be able to add "
                          "yourself to the internet map.");
}

} // namespace

QString OnlineMapManager::uploadData(const QStringList &links, const SelfInfoResponse &selfInfo) {
    // The ordered JSON type keeps the keys as written here. The default one would sort them,
    // putting bw before freq, and the signed text would differ.
    auto linkArray = nlohmann::ordered_json::array();
    for (const QString &link : links)
        linkArray.push_back(link.toStdString());
    // The divisor is a floating-point number so that fractions survive: a frequency of 869525
    // becomes 869.525 and a bandwidth of 62500 becomes 62.5.
    const nlohmann::ordered_json data = {
        {"links", std::move(linkArray)},
        {"params",
         {
             {"freq", selfInfo.radioFreq / 1000.0},
             {"bw", selfInfo.radioBw / 1000.0},
             {"cr", int(selfInfo.radioCr)},
             {"sf", int(selfInfo.radioSf)},
         }},
    };
    return QString::fromStdString(data.dump());
}

QCoro::Task<bool> OnlineMapManager::addContactMarker(Contact contact) {
    std::exception_ptr failure;
    try {
        if (!co_await ShownWindow::current().showConfirmDialog(addContactConfirmation(), addContactTitle())) {
            co_return false;
        }
        const ExportContactResponse exported = co_await connectedRadio().exportContact(contact.publicKey);
        const QStringList links{TrelluneUrlUtil::advert(exported.advert)};
        // addMarkers shows its own failures and answers false, so they do not reach the handler
        // below and are not shown twice.
        co_return co_await addMarkers(links);
    } catch (...) {
        failure = std::current_exception();
    }
    // Code 2 from the export gets the hint about a missing recent advert; other failures are shown
    // as they are.
    if (CompanionErrorException::hasCode(failure, 2)) {
        co_await ShownWindow::current().showErrorMessage(contactNotFoundText(), contactNotFoundTitle());
    } else {
        co_await ShownWindow::current().showErrorException(failure);
    }
    co_return false;
}

QCoro::Task<bool> OnlineMapManager::addSelfMarker() {
    std::exception_ptr failure;
    try {
        const bool policyApplies = co_await FirmwareVersionManager::isSharePositionInAdvertSupported();
        const SelfInfoResponse selfInfo = co_await connectedRadio().getSelfInfo();
        // Protocol versions below 6 skip the policy check. With version 5 any policy goes on to
        // the export; with version 6 a policy of 0 stops here.
        if (policyApplies && selfInfo.advertLocationPolicy != 1) {
            co_await ShownWindow::current().showErrorMessage(sharePositionNeededText());
            co_return false;
        }
        const ExportContactResponse exported = co_await connectedRadio().exportContact();
        const QStringList links{TrelluneUrlUtil::advert(exported.advert)};
        co_return co_await addMarkers(links);
    } catch (...) {
        failure = std::current_exception();
    }
    co_await ShownWindow::current().showErrorException(failure);
    co_return false;
}

QCoro::Task<bool> OnlineMapManager::addMarkers(QStringList links) {
    std::exception_ptr failure;
    try {
        const SelfInfoResponse selfInfo = currentSelfInfo();
        // The same string is hashed and later sent. Building it a second time or changing it after
        // signing would leave a signature that no longer matches.
        const QString data = uploadData(links, selfInfo);
        const QByteArray digest = CryptoUtil::sha256(data.toUtf8());
        const QByteArray signature = co_await connectedRadio().sign(digest);
        const ApiResponse response =
            co_await api().mapAdd(data, HexUtil::bytesToHex(selfInfo.publicKey), HexUtil::bytesToHex(signature));
        co_await showAnswer(response);
        co_return true;
    } catch (...) {
        failure = std::current_exception();
    }
    co_await ShownWindow::current().showErrorException(failure);
    co_return false;
}

QCoro::Task<bool> OnlineMapManager::removeMarker(std::optional<QByteArray> publicKeyToRemove) {
    std::exception_ptr failure;
    try {
        const SelfInfoResponse selfInfo = currentSelfInfo();
        // Without a given key the radio's own is removed. The request names and is signed by the
        // connected radio in either case, even when it removes another node.
        const QString data = HexUtil::bytesToHex(publicKeyToRemove.value_or(selfInfo.publicKey));
        // A removal signs the key text itself, not a digest of it.
        const QByteArray signature = co_await connectedRadio().sign(data.toUtf8());
        const ApiResponse response =
            co_await api().mapRemove(data, HexUtil::bytesToHex(selfInfo.publicKey), HexUtil::bytesToHex(signature));
        co_await showAnswer(response);
        co_return true;
    } catch (...) {
        failure = std::current_exception();
    }
    co_await ShownWindow::current().showErrorException(failure);
    co_return false;
}

QCoro::Task<bool> OnlineMapManager::removeSelfMarker() { return removeMarker(); }
