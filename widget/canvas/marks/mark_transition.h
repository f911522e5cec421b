// How far a mark that comes and goes is shown: it eases in when it appears and out when it goes,
// at once while animations are off (tests, reduce motion). The canvas keeps the last drawing of
// a going mark to fade it out.
#pragma once

#include <QObject>

#include <functional>

class QVariantAnimation;

namespace canvas {

class MarkTransition : public QObject {
public:
    MarkTransition(int milliseconds, std::function<void()> changed, QObject* parent = nullptr);

    // Whether the mark is there now; a change starts the ease in or out.
    void setPresent(bool present);
    bool present() const { return present_; }
    // 0 (gone) to 1 (fully shown).
    double progress() const { return progress_; }

private:
    QVariantAnimation* animation_;
    std::function<void()> changed_;
    bool present_ = false;
    double progress_ = 0;
};

}  // namespace canvas
