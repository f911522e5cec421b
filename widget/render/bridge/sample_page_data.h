// The sample `W.data` of a page for draws that do not wait for live data: the data core's sample
// snapshot of the page's request, with the real answers of the page's web requests put in when
// one of them asks for pictures.
#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

struct WidgetDataContext;
struct WidgetPage;

// The web source's side of the sample data: the answers of named web requests, each coded as a
// JSON object with `WebAnswer`'s keys, keyed by request name. Never fails. The application's
// web source registers itself with setAppWebSource; until one is registered the sample data
// stays unmerged.
class WebSource {
public:
    virtual ~WebSource();
    // The source's answers for the context with its requests replaced by these.
    virtual QCoro::Task<QJsonObject> answers(QMap<QString, QJsonObject> requests, WidgetDataContext context) = 0;
};

std::shared_ptr<WebSource> appWebSource();
void setAppWebSource(std::shared_ptr<WebSource> source);

// Whether a page's web request (`WebRequestQuery` JSON) asks for pictures: a non-empty "images".
bool webRequestAsksForPictures(const QJsonObject& request);

// The sample data text: under a context of now, the current calendar with Monday first and the
// current locale. Never fails; a failed merge gives the unmerged sample text.
QCoro::Task<QString> loadPageData(WidgetPage page);

// The sample text with the web entry's "requests" set to the answers, written with sorted keys
// and "/" unescaped; none when the text is not an object or has no object under "web".
std::optional<QString> mergeWebAnswers(const QString& sampleJSON, const QJsonObject& answers);
