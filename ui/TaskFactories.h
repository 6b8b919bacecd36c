#pragma once

// Makes the task controller build the program's real tasks and their
// category panels. The program does this once, before its controller starts;
// tests that want the real tasks do it too.
void installTaskFactories();
