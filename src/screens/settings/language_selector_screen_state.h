#pragma once

#include "navigation/screen_registry.h"
#include "screens/settings/language_selector_screen.h"
#include "ui/screen_state.h"
#include "widgets/keyed_row_list_model.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// The interface languages: Auto (the device's language), then twenty fixed
// ones, narrowed by a search. A tap hands the choice to the opener's
// callback, which stores it; the mark follows the stored language.
class LanguageSelectorScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    // Rows: "title", "subtitle", "selected"; the first is Auto.
    Q_PROPERTY(QAbstractItemModel *languages READ languages CONSTANT)
public:
    using Screen = LanguageSelectorScreen;
    using Args = LanguageSelectorScreen::Args;
    using Result = LanguageSelectorScreen::Result;
    static const ScreenRegistration &registration;

    struct Language {
        // In English, in every interface language.
        QString displayName;
        // The language code, with "-" and the country code when it has one.
        QString tag;
        bool operator==(const Language &) const = default;
    };
    static const QList<Language> &all();
    // The languages whose display name or tag holds `text`, in lower case;
    // all for an empty text.
    static QList<Language> search(const QList<Language> &languages, const QString &text);

    explicit LanguageSelectorScreenState(Args args, QObject *parent = nullptr);

    QAbstractItemModel *languages() const { return _model; }

    Q_INVOKABLE void setSearchText(const QString &text);
    // Row 0 is Auto.
    Q_INVOKABLE void choose(int row);

private:
    void load();
    void rebuild();

    std::function<void(std::optional<QString>)> _onSelected;
    KeyedRowListModel *_model;
    std::optional<QString> _stored;
    QString _searchText;
    QList<Language> _shown;
};
