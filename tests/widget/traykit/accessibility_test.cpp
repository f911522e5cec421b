// The accessibility record as QAccessible serves it (named actions, hidden marks), spoken
// announcements, the spring's curve and switch, the alert's buttons, document bindings and the
// system colours.
#include "platform/appearance/system_appearance.h"
#include "tests/support/event_wait.h"
#include "widget/traykit/controls/document_binding.h"
#include "widget/traykit/controls/tray_alert.h"
#include "widget/traykit/style/accessibility.h"
#include "widget/traykit/style/spring_animation.h"
#include "widget/traykit/style/system_colors.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace accessibility_test {

using namespace traykit;

TEST(Accessibility, NamedActionsAndHiddenMarksThroughQAccessible) {
    QWidget card;
    int moved = 0;
    Accessibility a = accessible(QStringLiteral("Photo"), AccessibilityTrait::button, QStringLiteral("Opens it"));
    a.actions = {{QStringLiteral("Move left"), [&] { --moved; }}, {QStringLiteral("Move right"), [&] { ++moved; }}};
    setAccessibility(&card, a);
    card.show();
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(&card);
    ASSERT_TRUE(i && i->actionInterface());
    EXPECT_EQ(i->actionInterface()->actionNames(),
              (QStringList{QAccessibleActionInterface::pressAction(), QStringLiteral("Move left"), QStringLiteral("Move right")}));
    i->actionInterface()->doAction(QStringLiteral("Move right"));
    i->actionInterface()->doAction(QStringLiteral("Move right"));
    EXPECT_EQ(moved, 2);
    EXPECT_EQ(card.accessibleName(), QStringLiteral("Photo"));
    EXPECT_FALSE(i->state().invisible);
    // Changing the record changes what is read, through the same interface.
    setAccessibility(&card, accessibilityHidden());
    EXPECT_TRUE(i->state().invisible);
    EXPECT_EQ(i->text(QAccessible::Name), QString());
}

TEST(Accessibility, AnnouncementsGoToTheMainWindowOrNowhere) {
    QSignalSpy spoken(&AccessibilityAnnouncements::shared(), &AccessibilityAnnouncements::announced);
    announceForAccessibility(QStringLiteral("Nobody hears this"));
    EXPECT_TRUE(spoken.isEmpty());
    QMainWindow window;
    window.show();
    announceForAccessibility(QStringLiteral("Saved"));
    ASSERT_EQ(spoken.size(), 1);
    EXPECT_EQ(spoken.first().at(0).toString(), QStringLiteral("Saved"));
    EXPECT_EQ(spoken.first().at(1).value<QWidget*>(), &window);
}

TEST(SpringAnimation, CurveSettlesAndTheSwitchesLandAtOnce) {
    EXPECT_EQ(SpringAnimation::springProgress(0.3, 0.6, 0), 0);
    EXPECT_NEAR(SpringAnimation::springProgress(0.3, 0.6, 2), 1, 1e-6);
    // Under-damped springs overshoot once on the way.
    double peak = 0;
    for (double t = 0; t < 1; t += 0.005) peak = std::max(peak, SpringAnimation::springProgress(0.3, 0.6, t));
    EXPECT_GT(peak, 1.05);
    EXPECT_GT(SpringAnimation::settleMilliseconds(0.5, 0.85), 0);
    EXPECT_LE(SpringAnimation::settleMilliseconds(10, 0.1), 2000);

    SpringAnimation spring(0.35, 0.78);
    QList<double> values;
    QObject::connect(&spring, &QVariantAnimation::valueChanged, [&](const QVariant& v) { values << v.toDouble(); });
    spring.animate(0.0, 1.0);  // animations are off in these tests
    EXPECT_EQ(values, QList<double>{1.0});

    // Reduce motion turns springs off even when animations are on.
    SpringAnimation::setAnimationsEnabled(true);
    SystemAppearance::setReduceMotionOverrideForTesting(true);
    EXPECT_FALSE(SpringAnimation::animationsEnabled());
    SystemAppearance::setReduceMotionOverrideForTesting(false);
    EXPECT_TRUE(SpringAnimation::animationsEnabled());
    QSignalSpy finished(&spring, &QAbstractAnimation::finished);
    values.clear();
    spring.animate(0.0, 1.0);
    ASSERT_TRUE(finished.wait(kEventWaitMs));
    EXPECT_GT(values.size(), 1);
    EXPECT_DOUBLE_EQ(values.last(), 1.0);
    SystemAppearance::setReduceMotionOverrideForTesting(std::nullopt);
    SpringAnimation::setAnimationsEnabled(false);
}

TEST(TrayAlert, NamedButtonsAndEscapeCancels) {
    const QList<TrayAlert::Button> buttons = {{QStringLiteral("cancel"), QStringLiteral("Cancel"), true, false},
                                              {QStringLiteral("rename"), QStringLiteral("Rename"), false, false}};
    {
        TrayAlert alert(QStringLiteral("rename"), QStringLiteral("Rename layer"), QString(), QStringLiteral("Title"), buttons);
        alert.show();
        ASSERT_TRUE(alert.field());
        EXPECT_EQ(alert.field()->objectName(), QStringLiteral("rename.field"));
        alert.field()->setText(QStringLiteral("Clock"));
        QSignalSpy chose(&alert, &TrayAlert::chose);
        QTest::mouseClick(alert.button(QStringLiteral("rename")), Qt::LeftButton);
        EXPECT_EQ(alert.button(QStringLiteral("rename"))->objectName(), QStringLiteral("rename.rename"));
        ASSERT_EQ(chose.size(), 1);
        EXPECT_EQ(chose.first().at(0).toString(), QStringLiteral("rename"));
        EXPECT_EQ(chose.first().at(1).toString(), QStringLiteral("Clock"));
        EXPECT_EQ(alert.result(), QDialog::Accepted);
    }
    TrayAlert alert(QStringLiteral("ask"), QStringLiteral("Delete?"), QStringLiteral("It goes for good."), std::nullopt,
                    buttons);
    alert.show();
    QTest::keyClick(&alert, Qt::Key_Escape);
    EXPECT_EQ(alert.chosen(), QStringLiteral("cancel"));
    EXPECT_EQ(alert.result(), QDialog::Rejected);
    EXPECT_FALSE(alert.field());
}

TEST(DocumentBinding, ReadsWritesAndHearsTheOwner) {
    QString stored = QStringLiteral("#FF0000");
    QList<std::function<void()>> listeners;
    const DocumentBinding<QString> binding{[&] { return stored; },
                                           [&](const QString& value) {
                                               stored = value;
                                               for (const auto& listener : listeners) listener();
                                           },
                                           [&](std::function<void()> call) { listeners << std::move(call); }};
    int heard = 0;
    binding.onChange([&] { ++heard; });
    binding.write(QStringLiteral("#00FF00"));
    EXPECT_EQ(binding.value(), QStringLiteral("#00FF00"));
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(DocumentBinding<QString>{}.value(), QString());
}

TEST(SystemColors, ShadesPerAppearance) {
    const struct {
        const char* name;
        const char* light;
        const char* dark;
    } cases[] = {{"blue", "#007AFF", "#0A84FF"}, {"mint", "#00C7BE", "#63E6E2"}, {"gray", "#8E8E93", "#8E8E93"}};
    for (const auto& c : cases) {
        const auto color = SystemColors::named(QLatin1String(c.name));
        ASSERT_TRUE(color) << c.name;
        EXPECT_EQ(SystemColors::hex(*color, false), QLatin1String(c.light));
        EXPECT_EQ(SystemColors::hex(*color, true), QLatin1String(c.dark));
    }
    EXPECT_FALSE(SystemColors::named(QStringLiteral("Blue")));
}

}  // namespace accessibility_test
