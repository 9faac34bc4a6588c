#pragma once

#include "utils/auto_link_span.h"
#include "utils/owned_task.h"
#include "utils/task_owner.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// What a linkified text draws: its plain words and its elements (mention
// tags, links, hashtags, positions, channel and contact cards), and what a
// tap on an element does. Every action works from the values parsed out of
// the text, never from markup, and only opens screens or external
// addresses: nothing reaches the radio before the user acts on the screen
// that opens.
class AutoLinkTextState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(bool isOutgoing READ isOutgoing WRITE setIsOutgoing NOTIFY changed)
    // What the view draws, in order: one map per piece with "kind" ("word",
    // "break" or an element's kind) and "text"; a word carries its trailing
    // blanks. Elements also carry "index" (their span's number, for the
    // actions) and their parsed values: a mention's "name" and "self"; a
    // channel card's "name", "icon", "typeLabel" and "regionScope" (the
    // scope without its first "#"); a contact card's "name", "type" and
    // "shortKey".
    Q_PROPERTY(QVariantList pieces READ pieces NOTIFY changed)
    // True when the text holds no element: the view then draws it as one
    // wrapped text, `plainText`, whose line breaks are all "\n".
    Q_PROPERTY(bool plain READ isPlain NOTIFY changed)
    Q_PROPERTY(QString plainText READ plainText NOTIFY changed)
public:
    explicit AutoLinkTextState(QObject *parent = nullptr);

    QString text() const { return _text; }
    void setText(const QString &text);
    bool isOutgoing() const { return _isOutgoing; }
    void setIsOutgoing(bool isOutgoing);
    const QList<AutoLinkSpan> &spans() const { return _spans; }
    QVariantList pieces() const { return _pieces; }
    bool isPlain() const { return _plain; }
    QString plainText() const { return _plainText; }

    // A tap on the element of span `index`: opens a web link or an e-mail
    // address, the hashtag's channel (or the form to join it), an app link,
    // a channel card's channel (or the form to add it), a contact card's
    // contact. Mentions and positions do nothing here.
    Q_INVOKABLE void activate(int index);
    // A received contact card's "Add Contact": the add-contact screen, asked
    // to add at once.
    Q_INVOKABLE void addContact(int index);
    // The entries of a position's menu.
    Q_INVOKABLE void copyPosition(int index);
    Q_INVOKABLE void viewPositionOnMap(int index);
    Q_INVOKABLE void openPositionInAppleMaps(int index);
    Q_INVOKABLE void openPositionInGoogleMaps(int index);

Q_SIGNALS:
    void changed();

private:
    void rebuild();
    const AutoLinkSpan *span(int index, AutoLinkSpan::Kind kind) const;
    static OwnedTask<void> openHashtagChannel(QString hashtag);
    static OwnedTask<void> openChannelCard(AutoLinkSpan card);
    static OwnedTask<void> openContactCard(AutoLinkSpan card);

    QString _text;
    bool _isOutgoing = false;
    QList<AutoLinkSpan> _spans;
    QVariantList _pieces;
    bool _plain = true;
    QString _plainText;
};
