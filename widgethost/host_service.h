// The running host on the session bus ("com.pellavin.widget.Host"), so that a second start with
// "--add" opens the set-up in the host that already shows the widgets.
#pragma once

#include <QObject>

class WidgetHost;

class HostService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.pellavin.widget.Host1")
public:
    static constexpr auto serviceName = "com.pellavin.widget.Host";
    static constexpr auto objectPath = "/com/pellavin/widget/Host";
    static constexpr auto interfaceName = "com.pellavin.widget.Host1";

    explicit HostService(WidgetHost& host) : host_(host) {}

public Q_SLOTS:
    Q_SCRIPTABLE void AddWidget();

private:
    WidgetHost& host_;
};
