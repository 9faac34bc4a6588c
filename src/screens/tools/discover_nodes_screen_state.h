#pragma once

#include "database/rows/contact.h"
#include "database/rows/discovered_contact.h"
#include "database/watched_query.h"
#include "navigation/screen_registry.h"
#include "screens/tools/node_discover_answer.h"
#include "screens/tools/node_discover_request.h"
#include "ui/screen_state.h"
#include "widgets/keyed_row_list_model.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>

// Asks the nodes in direct range of the radio to announce themselves and
// lists every answer to the current request, in order of arrival, with the
// signal both ways. Per node: add it as a contact, and for a repeater read
// its owner information, its name or the regions it serves.
class DiscoverNodesScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    // False when the radio's firmware cannot discover.
    Q_PROPERTY(bool supported READ supported NOTIFY supportedChanged)
    Q_PROPERTY(bool discovering READ discovering NOTIFY discoveringChanged)
    // Rows: "type", "title", "keyText", "remoteSnr", "remoteSnrText",
    // "localSnr", "localSnrText", "added", "adding", "requesting", "isRepeater".
    Q_PROPERTY(QAbstractItemModel *nodes READ nodes CONSTANT)
    Q_PROPERTY(int nodeCount READ nodeCount NOTIFY nodesChanged)
    // "2 Repeaters Discovered".
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY nodesChanged)
    // The empty list's texts while discovering.
    Q_PROPERTY(QString discoveringTitle READ discoveringTitle NOTIFY discoveringChanged)
    Q_PROPERTY(QString discoveringText READ discoveringText NOTIFY discoveringChanged)
public:
    struct Args {
        // How long a request's "discovering" lasts.
        std::chrono::milliseconds window{30'000};
    };
    using Result = void;
    static const ScreenRegistration &registration;

    explicit DiscoverNodesScreenState(Args args, QObject *parent = nullptr);
    ~DiscoverNodesScreenState() override;

    // Starts a discovery of nodes of `type` (2 repeaters, 4 sensors).
    Q_INVOKABLE void discover(int type);
    // Discovers the type asked for last again.
    Q_INVOKABLE void refresh() { discover(_discoveredType); }
    Q_INVOKABLE void clear();
    // The row's actions.
    Q_INVOKABLE void add(int row);
    Q_INVOKABLE void showOwnerInfo(int row);
    Q_INVOKABLE void requestName(int row);
    Q_INVOKABLE void discoverRegions(int row);
    Q_INVOKABLE void copyPublicKey(int row);
    Q_INVOKABLE void openNode(int row);
    Q_INVOKABLE void showAlreadyAdded();

    bool supported() const { return _supported; }
    bool discovering() const { return _discovering; }
    QAbstractItemModel *nodes() { return &_rows; }
    int nodeCount() const { return int(_answers.size()); }
    QString bannerText() const;
    QString discoveringTitle() const;
    QString discoveringText() const;
    const QList<NodeDiscoverAnswer> &answers() const { return _answers; }
    // The name shown for a node: from its owner information, the stored
    // contacts, the discover list, else the label of its type.
    QString nodeName(const NodeDiscoverAnswer &answer) const;
    // The tag of the latest request.
    uint32_t currentTag() const { return _discovery.tag(); }

Q_SIGNALS:
    void supportedChanged();
    void discoveringChanged();
    void nodesChanged();

private:
    OwnedTask<void> checkSupported();
    OwnedTask<void> sendRequest(int type);
    OwnedTask<void> addNode(NodeDiscoverAnswer answer);
    // What ownerInfo/requestName/discoverRegions ask a repeater.
    enum class Ask { OwnerInfo, Name, Regions };
    void ask(int row, Ask what);
    OwnedTask<void> askNode(NodeDiscoverAnswer answer, Ask what);
    OwnedTask<void> open(QByteArray publicKey);
    void onControlData(const ControlDataPush &push);
    void setDiscovering(bool discovering);
    void rebuild();
    const NodeDiscoverAnswer *answerAt(int row) const;

    const std::chrono::milliseconds _window;
    bool _supported = true;
    bool _discovering = false;
    int _discoveredType = 2;
    QList<NodeDiscoverAnswer> _answers;
    // The row ids of the answers, by arrival.
    QList<int64_t> _answerIds;
    int64_t _nextId = 1;
    QSet<QByteArray> _adding;
    QSet<QByteArray> _requesting;
    // Names by key: stored contacts (custom name, else advert name) and the discover list.
    QHash<QByteArray, QString> _contactNames;
    QHash<QByteArray, QString> _discoveredNames;
    std::unique_ptr<WatchedQuery<QList<Contact>>> _contactsWatch;
    std::unique_ptr<WatchedQuery<QList<DiscoveredContact>>> _discoveredWatch;
    NodeDiscoverRequest _discovery;
    KeyedRowListModel _rows;
};
