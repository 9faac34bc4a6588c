#pragma once

#include "modals/picker_lists.h"
#include "modals/picker_page.h"

#include <QByteArray>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The known-repeaters page: the nodes whose key matches one hop of a path,
// as the caller found them (contacts, then discovered nodes, each key once,
// a contact before a discovered node), by name. The list is built once; a
// tap opens the node's screen above the page.
class KnownRepeatersBottomSheetState : public PickerPage {
    Q_OBJECT
    QML_ELEMENT
    // "<" + the hop's bytes in lower-case hexadecimal + "...>".
    Q_PROPERTY(QString prefixText READ prefixText NOTIFY prefixChanged)
public:
    static constexpr const char *screenName = "KnownRepeatersBottomSheet";
    // The screens a tapped node opens, by its key in lower-case hexadecimal.
    static constexpr const char *contactScreenName = "ContactScreen";
    static constexpr const char *discoveredContactScreenName = "DiscoveredContactScreen";

    explicit KnownRepeatersBottomSheetState(QObject *parent = nullptr);

    // `contacts`: Contact rows; `discovered`: DiscoveredContact rows.
    Q_INVOKABLE void open(const QByteArray &prefix, const QVariantList &contacts, const QVariantList &discovered);
    void open(const QByteArray &prefix, const QList<Contact> &contacts, const QList<DiscoveredContact> &discovered);
    Q_INVOKABLE void choose(int row);

    QString prefixText() const;

Q_SIGNALS:
    void prefixChanged();

protected:
    void rebuild() override;

private:
    QByteArray _prefix;
    QList<PickerLists::KnownRepeater> _nodes;
};
