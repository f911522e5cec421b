/*
 * Defines the abstract store's destructor, which every implementation's destructor calls.
 */
#include "widget/ai/chat_store.h"

ChatStore::~ChatStore() = default;
