// One answer of an outside service held to its limits: a time limit on the whole request (from
// sending to the last byte), a limit on pauses between bytes where a client has one, and a cap
// on the answer's size, checked while reading (the announced length when there is one, the
// bytes received always; reading stops at the cap + 1). Every network client reads through it.
#pragma once

#include "platform/foundation/cancellation.h"
#include "platform/foundation/transfer_limits.h"

#include <QByteArray>
#include <QCoroTask>
#include <memory>

class QNetworkReply;
class QNetworkRequest;
class QUrl;

// Why a reply ended: by itself, or aborted by a limit or the token.
enum class TransferStop { none, timedOut, tooLarge, cancelled };

// Whether an answer stopped by the size cap keeps the bytes read.
enum class CappedBytes { dropped, kept };

struct BoundedAnswer {
    TransferStop stop = TransferStop::none;
    // The whole body when the reply ended by itself; empty when a limit or the token ended it,
    // but with CappedBytes::kept the bytes the size cap read (at most the cap + 1; none when the
    // announced length stopped it).
    QByteArray body;
};

// Watches a reply from its construction on and aborts it when a limit passes or the token is
// cancelled (from any thread). Make it right after sending and before connecting to the
// reply's finished(): its own handler then runs first. It reads the body as it arrives, so
// read the body here, never from the reply. It may outlive the reply.
class BoundedReply {
public:
    BoundedReply(QNetworkReply* reply, TransferLimits limits, CancellationToken token = {},
                 CappedBytes capped = CappedBytes::dropped);
    ~BoundedReply();
    BoundedReply(const BoundedReply&) = delete;
    BoundedReply& operator=(const BoundedReply&) = delete;

    // How the reply ended and its body; meaningful once the reply has finished.
    BoundedAnswer answer() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

// Watches a reply just sent and waits for its end.
QCoro::Task<BoundedAnswer> boundedAnswer(QNetworkReply* reply, TransferLimits limits, CancellationToken token = {},
                                         CappedBytes capped = CappedBytes::dropped);

// A request for an outside service's JSON: same-origin redirects only, always from the network,
// no cookies kept or sent.
QNetworkRequest jsonRequest(const QUrl& url);
