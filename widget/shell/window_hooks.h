// What an editor window does around closing and focus: every close (button, command, program)
// is refused while the window is edited and its gate is shut, and `askToClose` runs instead;
// while `busy` it is refused with nothing asked (the gate open lets both through); the
// edited mark follows `edited`; `keyChanged` reports the window becoming and stopping being the
// active window. The coordinator sits in front of the window's own close handling as an event
// filter, so every other event still reaches the window unchanged.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class MacCloseGate;

struct MacWindowHooks {
    bool edited = false;
    std::shared_ptr<MacCloseGate> gate;
    std::function<void()> askToClose;
    std::function<void(bool key)> keyChanged;
    bool busy = false;

    class Coordinator;
    class HookView;
};

// The window title for a name, with the edited mark's place at the end; a "[*]" in the name
// stays literal.
QString titleWithEditedMark(const QString& name);

class MacWindowHooks::Coordinator final : public QObject {
    Q_OBJECT
public:
    explicit Coordinator(QObject* parent = nullptr);
    ~Coordinator() override;

    // Takes the newest hooks and sets the attached window's edited mark from them.
    void update(MacWindowHooks hooks);
    // Attaches to the window: the edited mark, the close question and the key reports move
    // here; attaching to the window already held changes nothing.
    void attach(QWidget* window);

    QWidget* window() const { return window_; }
    // The widget that holds the hooks: while it is out of the attached window (a screen taken
    // out and waiting for its deletion), the window is left alone.
    void setAnchor(QWidget* anchor) { anchor_ = anchor; }
    const std::optional<MacWindowHooks>& hooks() const { return hooks_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<MacWindowHooks> hooks_;
    QPointer<QWidget> window_;
    QPointer<QWidget> anchor_;
};

// An invisible widget placed behind the editor's content: it attaches its coordinator to the
// window it is in, now and whenever it moves to another one.
class MacWindowHooks::HookView final : public QWidget {
    Q_OBJECT
public:
    explicit HookView(QWidget* parent = nullptr);

    Coordinator& coordinator() { return coordinator_; }

protected:
    bool event(QEvent* event) override;

private:
    void attachToWindow();

    Coordinator coordinator_;
};
