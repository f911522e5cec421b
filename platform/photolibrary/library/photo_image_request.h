// Image requests: one picture of the library decoded at a target size on a worker pool, never on
// the GUI thread. The waiting task resumes exactly once, with the picture or with the failure of
// whichever comes first of the decode, the time-out and the token; a decode that ends later is
// dropped (a decode cannot be interrupted) and the pool goes on serving.
#pragma once

#include "platform/foundation/cancellation.h"
#include "platform/foundation/continuous_clock.h"
#include "platform/foundation/result.h"

#include <QCoroTask>
#include <QImage>
#include <QSize>
#include <QString>

namespace photoimages {

// "The picture is not in the photo library."
Error unknownPicture();
// "The picture couldn't be read."
Error unreadablePicture();
// "The picture took too long to read."
Error timedOut();

// The size to ask the decoder for: the target fitted inside the picture's aspect, never larger
// than the picture. `stored` is the size as stored; for orientations 5 to 8 (`turned`) the target
// is turned first, since the scaled size applies before the picture is turned upright.
QSize decodeSize(QSize stored, QSize target, bool turned);

// Decodes the file at `path` (an allowed format, orientation applied, the first frame of an
// animation) on the calling thread.
Result<QImage> decodePicture(const QString& path, QSize target);

// Decodes on the pool; resumes once (see above).
QCoro::Task<Result<QImage>> decodeInTime(QString path, QSize target, ContinuousClock::Duration timeout,
                                         CancellationToken token);

}  // namespace photoimages
