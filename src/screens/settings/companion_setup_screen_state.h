#pragma once

#include "navigation/companion_setup_screen.h"
#include "navigation/screen_registry.h"
#include "screens/settings/companion_setup_items.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// Applies what a companion setup link offers, one item per tap: the radio
// preset after a question, each channel and each contact with its own Add
// button. The link is read once, when the screen opens. Once confirmed, the
// preset is written by the application and its failure is told even after
// the screen closed.
class CompanionSetupScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(bool invalid READ isInvalid CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    // The link's website text (maybe empty), or none: then no button.
    Q_PROPERTY(bool hasWebsite READ hasWebsite CONSTANT)
    Q_PROPERTY(QString websiteLabel READ websiteLabel CONSTANT)
    Q_PROPERTY(QString website READ website CONSTANT)
    Q_PROPERTY(bool hasRadioSettings READ hasRadioSettings CONSTANT)
    Q_PROPERTY(QString presetTitle READ presetTitle CONSTANT)
    Q_PROPERTY(QString presetDescription READ presetDescription CONSTANT)
    Q_PROPERTY(QString detailsText READ detailsText NOTIFY textsChanged)
    Q_PROPERTY(bool detailsExpanded READ detailsExpanded WRITE setDetailsExpanded NOTIFY detailsExpandedChanged)
    Q_PROPERTY(bool joined READ joined NOTIFY joinedChanged)
    // Maps of index, name, icon, typeLabel, adding and added.
    Q_PROPERTY(QVariantList channels READ channels NOTIFY channelsChanged)
    // Maps of index, name, type, shortKey, adding and added.
    Q_PROPERTY(QVariantList contacts READ contacts NOTIFY contactsChanged)
public:
    using Screen = CompanionSetupScreen;
    using Args = Screen::Args;
    using Result = Screen::Result;
    static const ScreenRegistration &registration;

    static constexpr std::chrono::hours radioFailureDuration{24};

    explicit CompanionSetupScreenState(Args args, QObject *parent = nullptr);

    const CompanionSetupItems &items() const { return _items; }
    bool isInvalid() const { return _items.isInvalid(); }
    QString title() const { return _setup.title.value_or(QString()); }
    QString description() const { return _setup.description.value_or(QString()); }
    bool hasWebsite() const { return _setup.website.has_value(); }
    QString website() const { return _setup.website.value_or(QString()); }
    // The host of the website's address; the whole text when it is no address.
    QString websiteLabel() const;
    bool hasRadioSettings() const { return _items.radioSettings.has_value(); }
    QString presetTitle() const;
    QString presetDescription() const;
    QString detailsText() const;
    bool detailsExpanded() const { return _detailsExpanded; }
    void setDetailsExpanded(bool expanded);
    bool joined() const { return _joined; }
    QVariantList channels() const;
    QVariantList contacts() const;
    bool isChannelAdded(int index) const { return _addedChannels.contains(index); }
    bool isContactAdded(int index) const { return _addedContacts.contains(index); }

    // Asks, then writes the preset (and its path hash mode); ignored while
    // it is being written.
    Q_INVOKABLE void configureRadioSettings();
    // Ignored while that item is being added.
    Q_INVOKABLE void addChannel(int index);
    Q_INVOKABLE void addContact(int index);
    Q_INVOKABLE void openWebsite();
    // Closes the screen and whatever message or dialog is open.
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void textsChanged();
    void detailsExpandedChanged();
    void joinedChanged();
    void channelsChanged();
    void contactsChanged();

private:
    OwnedTask<void> confirmRadioSettings();
    void radioSettingsWritten(bool succeeded);
    OwnedTask<void> addChannelAt(int index);
    OwnedTask<void> addContactAt(int index);

    const CompanionSetupV1 _setup;
    const CompanionSetupItems _items;
    bool _detailsExpanded = false;
    bool _joined = false;
    QSet<int> _addingChannels;
    QSet<int> _addedChannels;
    QSet<int> _addingContacts;
    QSet<int> _addedContacts;
};
