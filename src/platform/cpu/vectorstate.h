#pragma once

// Marks the upper halves of the processor's vector registers unused, where the processor has
// them (x86-64 with AVX); does nothing elsewhere.
//
// Qt's raster drawing fills solid colours with AVX2 code that returns without clearing them, so
// after a paint they stay in use until some code clears them; while they are, the SSE code of
// the program and of SQLite (built for plain x86-64) runs slower: a statement stepped after a
// paint took about a quarter longer. Clearing takes a few cycles, so the database layer does it
// before each statement it prepares.
void ClearVectorState();
