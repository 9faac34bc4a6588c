#pragma once

#include "navigation/screen_registry.h"
#include "navigation/trace_path_screen.h"
#include "screens/tools/trace_hop.h"
#include "screens/tools/trace_screen_state.h"
#include "widgets/keyed_row_list_model.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Sends one trace along a path of repeaters the user types or picks, and
// shows how it travelled: each hop named after the stored repeaters its hash
// could stand for, the SNR of every reception and the round-trip time. Only
// the newest trace counts: a long press on the busy run button drops the
// running one, whose answer then changes nothing.
class TracePathScreenState : public TraceScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    // Bytes per hop: 1, 2 or 4.
    Q_PROPERTY(int hopSize READ hopSize NOTIFY hopSizeChanged)
    Q_PROPERTY(QString pathHint READ pathHint NOTIFY hopSizeChanged)
    Q_PROPERTY(QString pathText READ pathText WRITE setPathText NOTIFY pathTextChanged)
    Q_PROPERTY(bool useDiscoverList READ useDiscoverList NOTIFY useDiscoverListChanged)
    // The last result. Hop rows: "firstByte", "title", "hopText", "knownText"
    // (empty unless several repeaters could be the hop), "snrText", "snr".
    Q_PROPERTY(QAbstractItemModel *hops READ hops CONSTANT)
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY resultChanged)
    Q_PROPERTY(QString startSnrText READ startSnrText NOTIFY resultChanged)
    Q_PROPERTY(double startSnr READ startSnr NOTIFY resultChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY resultChanged)
    // This device's name, or "<This Device>".
    Q_PROPERTY(QString selfName READ selfName NOTIFY resultChanged)
public:
    using Screen = TracePathScreen;
    using Args = Screen::Args;
    using Result = Screen::Result;
    static const ScreenRegistration &registration;

    // Follows the discover-list preference, reads the hop size and puts in
    // the path it was given.
    explicit TracePathScreenState(Args args, QObject *parent = nullptr);
    ~TracePathScreenState() override;

    Q_INVOKABLE void addReturnPath();
    Q_INVOKABLE void toggleUseDiscoverList();
    Q_INVOKABLE void chooseHopSize(int size);
    // The field's clear button: the text and the result go.
    Q_INVOKABLE void clearPath();
    // Appends the repeaters chosen in the contact picker.
    Q_INVOKABLE void pickRepeaters();
    Q_INVOKABLE void showKnownRepeaters(int index);

    QString subtitle() const { return _subtitle; }
    int hopSize() const { return _hopSize; }
    QString pathHint() const;
    QString pathText() const { return _pathText; }
    void setPathText(const QString &text);
    bool useDiscoverList() const { return _useDiscoverList; }
    QAbstractItemModel *hops() { return &_rows; }
    bool hasResult() const { return !_hops.isEmpty(); }
    double startSnr() const;
    QString startSnrText() const;
    QString durationText() const;
    QString selfName() const;
    const QList<TraceHop> &traceHops() const { return _hops; }
    // Whether the preferences have been read and the given path put in.
    bool isLoaded() const { return _loaded; }

    // "SNR: -5.50dB".
    static QString snrText(double snr);

Q_SIGNALS:
    void hopSizeChanged();
    void pathTextChanged();
    void useDiscoverListChanged();
    void resultChanged();

private:
    void load(TrellunePath path);
    OwnedTask<void> traceSteps() override;
    OwnedTask<void> appendPicked();
    // The result goes; with `clearText` the path text too.
    void reset(bool clearText);
    void setResult(QList<TraceHop> hops, int8_t lastSnr, int64_t durationMs);

    const QString _subtitle;
    int _hopSize = 1;
    QString _pathText;
    bool _useDiscoverList = false;
    bool _loaded = false;
    QList<TraceHop> _hops;
    double _lastSnr = 0;
    int64_t _durationMs = 0;
    KeyedRowListModel _rows;
};
