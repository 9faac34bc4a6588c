#pragma once

#include "database/watched_query.h"
#include "modals/picker_lists.h"
#include "modals/picker_page.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The contact picker: the contacts of the allowed types that are not
// excluded, by display name, with a filter per type and a search by name or
// key. Without multi-select a choice closes the page with the Contact row;
// with it, rows are toggled and confirm() closes the page with the selected
// rows in the order they were chosen.
class ContactSelectorBottomSheetState : public PickerPage {
    Q_OBJECT
    QML_ELEMENT
    // One filter menu check box per type the page offers: "kind", "type", "label", "checked".
    Q_PROPERTY(QVariantList filters READ filters NOTIFY filtersChanged)
    Q_PROPERTY(bool multiSelect READ multiSelect NOTIFY filtersChanged)
public:
    static constexpr const char *screenName = "ContactSelectorBottomSheet";

    explicit ContactSelectorBottomSheetState(QObject *parent = nullptr);

    // `allowedTypes`: a list of advert types, or nothing for every type;
    // `excludedKeys`: public keys in lower-case hexadecimal; `initialTypes`:
    // the types whose filter starts on. Follows the contacts of the current
    // database, when one is open.
    Q_INVOKABLE void open(bool multiSelect, const QVariant &allowedTypes, const QStringList &excludedKeys,
                          const QVariantList &initialTypes);
    Q_INVOKABLE void toggleType(int type);
    // Toggles the row's contact with multi-select, else closes with it.
    Q_INVOKABLE void choose(int row);
    // The check button of multi-select.
    Q_INVOKABLE void confirm();

    QVariantList filters() const;
    bool multiSelect() const { return _multiSelect; }

Q_SIGNALS:
    void filtersChanged();

protected:
    void rebuild() override;

private:
    bool _multiSelect = false;
    PickerLists::ContactOptions _options;
    PickerLists::TypeFlags _types{};
    QList<Contact> _contacts;
    QList<Contact> _shown;
    QList<Contact> _selected;
    std::unique_ptr<WatchedQuery<QList<Contact>>> _watch;
};
