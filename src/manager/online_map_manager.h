#pragma once

#include "packets/self_info_response.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

struct Contact;

// Publishes nodes on the web service's internet map and removes them. Each
// request carries a signature that the connected radio makes with its private
// key, so that the service can check it comes from the radio whose public key
// it names. The radio is the connection manager's current one and the
// service is the application's web client. No operation fails: every failure is shown to the user and the
// operation answers false.
class OnlineMapManager {
public:
    static QCoro::Task<bool> addContactMarker(Contact contact);
    static QCoro::Task<bool> addSelfMarker();
    // Publishes the node links ("trellune://" + raw advert hex) with the own radio's parameters.
    static QCoro::Task<bool> addMarkers(QStringList links);
    // Removes that node, or the own radio without a key.
    static QCoro::Task<bool> removeMarker(std::optional<QByteArray> publicKeyToRemove = std::nullopt);
    static QCoro::Task<bool> removeSelfMarker();

    // The text whose SHA-256 the radio signs for an upload: compact JSON
    // {"links":[...],"params":{"freq":MHz,"bw":kHz,"cr":..,"sf":..}}.
    static QString uploadData(const QStringList &links, const SelfInfoResponse &selfInfo);
};
