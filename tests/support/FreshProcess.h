#pragma once

// For a test of what a process does once (a library it opens, threads it starts): the test runs again in
// a fresh copy of this test program, where no earlier test has done it already.
//
//   TEST_F(Foo, Bar) {
//       if (!inFreshProcess()) return;  // this copy only checks the fresh copy's result
//       ...                             // runs in the fresh copy
//   }
//
// In the first copy it starts the fresh one on the calling test alone, fails the calling test unless that
// one passed, and returns false; in the fresh copy it returns true.
bool inFreshProcess();
