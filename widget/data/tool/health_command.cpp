#include "widget/data/tool/health_command.h"

#include "platform/foundation/shared_container.h"
#include "platform/healthstore/database/health_store.h"
#include "platform/healthstore/model/batch.h"

#include <QCoroTask>
#include <QFileInfo>

namespace {

QString counted(qsizetype count, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

}  // namespace

int runHealthCommand(const QStringList& arguments, healthstore::HealthStore& store, QTextStream& out, QTextStream& err) {
    if (arguments.size() != 3 || arguments.at(0) != QLatin1String("health") || arguments.at(1) != QLatin1String("seed")) {
        err << "usage: widget-data health seed FIXTURE [--health FILE]\n";
        err.flush();
        return 2;
    }
    const QString fixture = QFileInfo(arguments.at(2)).absoluteFilePath();
    const Result<QByteArray> text = readFile(fixture);
    if (!text) {
        err << text.error().message << '\n';
        err.flush();
        return 1;
    }
    const Result<healthstore::Batch> batch = healthstore::Batch::fromJson(*text);
    if (!batch) {
        err << fixture << ": " << batch.error().message << '\n';
        err.flush();
        return 1;
    }
    if (!store.isAvailable()) {
        err << "The health store at " << store.path() << " can't be opened.\n";
        err.flush();
        return 1;
    }
    // The fixture's path is the origin: seeding it again replaces exactly what it wrote.
    const Result<healthstore::SaveCounts> saved = QCoro::waitFor(store.save(*batch, QStringLiteral("seed:") + fixture));
    if (!saved) {
        err << saved.error().message << '\n';
        err.flush();
        return 1;
    }
    out << "Wrote " << counted(saved->quantitySamples, "quantity sample", "quantity samples") << ", "
        << counted(saved->categorySamples, "category sample", "category samples") << " and "
        << counted(saved->preferredUnits, "preferred unit", "preferred units") << " to " << store.path() << ".\n";
    if (saved->workouts || saved->routes || saved->activitySummaries || saved->characteristics)
        out << "With them " << counted(saved->workouts, "workout", "workouts") << ", " << counted(saved->routes, "route", "routes")
            << ", " << counted(saved->activitySummaries, "activity summary", "activity summaries") << " and "
            << counted(saved->characteristics, "characteristic", "characteristics") << ".\n";
    out.flush();
    return 0;
}
