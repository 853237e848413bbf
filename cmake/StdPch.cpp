// Compiles the standard headers' shared precompiled header; the project's targets reuse it.
