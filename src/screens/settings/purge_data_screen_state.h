#pragma once

#include "navigation/screen_registry.h"
#include "screens/settings/purge_data_screen.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Deletes the radio's contacts, all of them or all but the favourites, one
// by one from the radio and then from the store, with the progress in the
// row's subtitle. A contact that cannot be removed is counted out and the
// purge goes on; the end says how many went.
class PurgeDataScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(QString rowTitle READ rowTitle NOTIFY shownChanged)
    Q_PROPERTY(QString rowSubtitle READ rowSubtitle NOTIFY shownChanged)
public:
    using Screen = PurgeDataScreen;
    using Args = Screen::Args;
    using Result = Screen::Result;
    static const ScreenRegistration &registration;

    explicit PurgeDataScreenState(Args args, QObject *parent = nullptr);

    QString rowTitle() const;
    QString rowSubtitle() const;

    Q_INVOKABLE void purgeContacts();

Q_SIGNALS:
    void shownChanged();

private:
    OwnedTask<void> purge();
    void setProgress(std::optional<QString> progress);

    std::optional<QString> _progress;
};
