#pragma once

#include "utils/task_owner.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Adds a quick message or edits one. The text is held to 150 user-perceived
// characters (a flag or an accented letter made of several code points counts
// once).
class AddQuickMessageScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY openedChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int characterCount READ characterCount NOTIFY textChanged)
    Q_PROPERTY(bool favourite READ isFavourite WRITE setFavourite NOTIFY favouriteChanged)
    Q_PROPERTY(bool saving READ isSaving NOTIFY savingChanged)
    Q_PROPERTY(int maxCharacters READ maxCharacters CONSTANT)
public:
    static constexpr int maximumCharacters = 150;

    // User-perceived characters (grapheme clusters) of `text`.
    static int countCharacters(const QString &text);
    // The first `count` user-perceived characters of `text`.
    static QString leftCharacters(const QString &text, int count);

    explicit AddQuickMessageScreenState(QObject *parent = nullptr);
    ~AddQuickMessageScreenState() override;

    // `quickMessage`: the one to edit ({"id", "text", "isFavourite"}), or an
    // empty map to add a new one.
    Q_INVOKABLE void open(const QVariantMap &quickMessage);
    Q_INVOKABLE void save();
    Q_INVOKABLE void goBack();

    QString title() const;
    QString text() const { return _text; }
    void setText(const QString &text);
    int characterCount() const { return countCharacters(_text); }
    bool isFavourite() const { return _favourite; }
    void setFavourite(bool favourite);
    bool isSaving() const { return _saving; }
    int maxCharacters() const { return maximumCharacters; }
    bool isIdle() const { return _tasks.runningTasks() == 0; }

Q_SIGNALS:
    void openedChanged();
    void textChanged();
    void favouriteChanged();
    void savingChanged();

private:
    OwnedTask<void> store();
    void setSaving(bool saving);

    std::optional<int64_t> _editedId;
    QString _text;
    bool _favourite = true;
    bool _saving = false;
    TaskOwner _tasks;
};
