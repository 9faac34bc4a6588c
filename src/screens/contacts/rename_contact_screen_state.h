#pragma once

#include "database/rows/contact.h"
#include "utils/navigator.h"
#include "utils/task_owner.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// Gives a contact a name that only this application shows. The name is
// trimmed, checked and written to the store; nothing goes to the radio.
// Without an open store nothing is written and the screen stays.
class RenameContactScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString originalName READ originalName NOTIFY openedChanged)
    Q_PROPERTY(QString customName READ customName WRITE setCustomName NOTIFY customNameChanged)
    Q_PROPERTY(int characterCount READ characterCount NOTIFY customNameChanged)
    Q_PROPERTY(int maxCharacters READ maxCharacters CONSTANT)
    Q_PROPERTY(bool saving READ isSaving NOTIFY savingChanged)
public:
    static constexpr int maximumCharacters = 31;

    explicit RenameContactScreenState(QObject *parent = nullptr);
    ~RenameContactScreenState() override;

    // `contact`: the contact's stored row (a Contact).
    Q_INVOKABLE void open(const QVariant &contact);
    Q_INVOKABLE void save();
    Q_INVOKABLE void clear();
    Q_INVOKABLE void goBack();

    QString originalName() const { return _contact.advName; }
    QString customName() const { return _customName; }
    // Keeps the first 31 user-perceived characters.
    void setCustomName(const QString &name);
    int characterCount() const;
    int maxCharacters() const { return maximumCharacters; }
    bool isSaving() const { return _saving; }
    bool isIdle() const { return _tasks.runningTasks() == 0; }

Q_SIGNALS:
    void openedChanged();
    void customNameChanged();
    void savingChanged();

private:
    OwnedTask<void> store(QString name);
    void setSaving(bool saving);

    quint64 _screenId = Navigator::instance().topId();
    Contact _contact;
    QString _customName;
    bool _saving = false;
    TaskOwner _tasks;
};
