// The render jobs of the widgets placed on the desktop, read from the desktop host's registry.
#pragma once

#include "widget/renderstore/render_job.h"

#include <QList>

// One job per placed "HTMLSnapshotWidget" of a known family, in registry order, each job once.
// A widget without content shows the default target; a target without a variant takes the first
// variant of its page's manifest. A target whose ids fail the peer-id check gives no job and a
// warning in the render log. An unreadable registry gives no jobs.
QList<RenderJob> installedRenderJobs();
