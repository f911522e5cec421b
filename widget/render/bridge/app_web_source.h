// The sample data's web side over the application's web source: the real answers of a page's
// requests, but for services this build cannot reach, whose requests keep their made-up answers
// with their pictures so that previews of them still draw.
#pragma once

#include "widget/render/bridge/sample_page_data.h"

#include <memory>

namespace web {
class WebSource;
}

class AppWebSource final : public WebSource {
public:
    // Over a copy of this source; `unreachable` are the service ids answered with made-up answers.
    AppWebSource(std::shared_ptr<const web::WebSource> source, QStringList unreachable);
    // Over the application's web source and this build's unreachable services.
    static std::shared_ptr<AppWebSource> application();

    QCoro::Task<QJsonObject> answers(QMap<QString, QJsonObject> requests, WidgetDataContext context) override;

private:
    std::shared_ptr<const web::WebSource> source_;
    QStringList unreachable_;
};
