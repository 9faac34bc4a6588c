#pragma once

#include "database/watched_query.h"
#include "modals/picker_lists.h"
#include "modals/picker_page.h"
#include "navigation/screen_registry.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <optional>

// The contact picker: the contacts of the allowed types that are not
// excluded, by display name, with a filter per type and a search by name or
// key, following the current database when one is open. Without
// multi-select a choice closes the page with that contact; with it, rows are
// toggled and confirm() closes the page with the selected contacts in the
// order they were chosen.
class ContactSelectorBottomSheetState : public PickerPage {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    // One filter menu check box per type the page offers: "kind", "type", "label", "checked".
    Q_PROPERTY(QVariantList filters READ filters NOTIFY filtersChanged)
    Q_PROPERTY(bool multiSelect READ multiSelect CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    // What the page says when there is no contact to pick.
    Q_PROPERTY(QString emptyTitle READ emptyTitle CONSTANT)
    Q_PROPERTY(QString emptySubtitle READ emptySubtitle CONSTANT)
public:
    struct Args {
        // The page's title; "Select Contact" when empty.
        QString title;
        bool multiSelect = false;
        // Advert types offered; none offers every type.
        std::optional<QList<int>> allowedTypes;
        // Public keys in lower-case hexadecimal.
        QStringList excludedKeys;
        // The types whose filter starts on.
        QList<int> initialTypes{1, 2, 3, 4};
        // The empty list's texts; the catalogue's "no contacts" ones when empty.
        QString emptyTitle;
        QString emptySubtitle;
    };
    // The chosen contacts: one without multi-select.
    using Result = QList<Contact>;
    // The page that picks the repeaters (and room servers) of a path, several at once.
    static Args repeaterPicker();
    // Opens that page and gives `path` (hop hashes in hexadecimal joined by
    // ",") with the first `bytesPerHop` key bytes of each repeater picked
    // appended in the order picked; none when the page was left.
    static QCoro::Task<std::optional<QString>> appendPickedRepeaters(QString path, int bytesPerHop);
    static const ScreenRegistration &registration;

    explicit ContactSelectorBottomSheetState(Args args, QObject *parent = nullptr);

    Q_INVOKABLE void toggleType(int type);
    // Toggles the row's contact with multi-select, else closes with it.
    Q_INVOKABLE void choose(int row);
    // The check button of multi-select.
    Q_INVOKABLE void confirm();

    QVariantList filters() const;
    bool multiSelect() const { return _multiSelect; }

    QString title() const;
    QString emptyTitle() const;
    QString emptySubtitle() const;

Q_SIGNALS:
    void filtersChanged();

protected:
    void rebuild() override;

private:
    const QString _title;
    const QString _emptyTitle;
    const QString _emptySubtitle;
    const bool _multiSelect;
    PickerLists::ContactOptions _options;
    PickerLists::TypeFlags _types{};
    QList<Contact> _contacts;
    QList<Contact> _shown;
    QList<Contact> _selected;
    std::unique_ptr<WatchedQuery<QList<Contact>>> _watch;
};
