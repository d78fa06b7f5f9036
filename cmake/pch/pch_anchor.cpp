// The library that compiles a shared precompiled header holds nothing else.
