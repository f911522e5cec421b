// Owner of a shared precompiled header: the header is made while compiling this unit.
