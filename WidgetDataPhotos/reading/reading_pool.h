// The worker threads of photo reads: library fetches, candidate scans and file work.
#pragma once

class QThreadPool;

QThreadPool* readingPool();
