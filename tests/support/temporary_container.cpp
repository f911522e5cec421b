#include "tests/support/temporary_container.h"

#include "platform/foundation/shared_container.h"

TemporaryContainer::TemporaryContainer() { SharedContainer::setRootForTesting(dir_.path()); }

TemporaryContainer::~TemporaryContainer() { SharedContainer::resetForTesting(); }
