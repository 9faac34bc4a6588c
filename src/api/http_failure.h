#pragma once

#include "api/http_response.h"

#include <QString>

#include <exception>
#include <optional>
#include <string>

// A request that failed in the HTTP client: the service answered with a status
// outside 200 to 299, or no answer came (with the reason).
class HttpFailure : public std::exception {
public:
    enum class Kind {
        BadResponse,    // an answer with a failing status; `response` holds it
        ConnectTimeout, // no connection within the connect time-out
        AnswerTimeout,  // no whole answer within the request's time-out
        TooLarge,       // the body is longer than the request allows
        ProtocolError,  // the platform's HTTP layer refused the exchange
        SocketError,    // the connection failed or broke (TLS included)
        Cancelled,      // the request was aborted
    };

    HttpFailure(Kind kind, QString message, std::optional<HttpResponse> response = std::nullopt)
        : kind(kind), message(std::move(message)), response(std::move(response)), _what(this->message.toStdString()) {}

    Kind kind;
    // The platform's text for the failure.
    QString message;
    std::optional<HttpResponse> response;

    const char *what() const noexcept override { return _what.c_str(); }

private:
    std::string _what;
};
