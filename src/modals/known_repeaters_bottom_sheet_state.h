#pragma once

#include "modals/picker_lists.h"
#include "modals/picker_page.h"
#include "navigation/screen_registry.h"

#include <QByteArray>
#include <QtQml/qqmlregistration.h>

// The known-repeaters page: the nodes whose key matches one hop of a path,
// as the caller found them (contacts, then discovered nodes, each key once,
// a contact before a discovered node), by name. The list is built once; a
// tap opens the node's screen above the page.
class KnownRepeatersBottomSheetState : public PickerPage {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    // "<" + the hop's bytes in lower-case hexadecimal + "...>".
    Q_PROPERTY(QString prefixText READ prefixText CONSTANT)
public:
    struct Args {
        // The hop's bytes.
        QByteArray prefix;
        // The matching contacts, then the matching discovered nodes.
        QList<Contact> contacts;
        QList<DiscoveredContact> discovered;
    };
    using Result = void;
    static const ScreenRegistration &registration;

    explicit KnownRepeatersBottomSheetState(Args args, QObject *parent = nullptr);

    Q_INVOKABLE void choose(int row);

    QString prefixText() const;

protected:
    void rebuild() override;

private:
    const QByteArray _prefix;
    QList<PickerLists::KnownRepeater> _nodes;
};
