// The shared library is the whole core archive behind the version script
// api/corvalt.map; this file only gives the library target a source.
