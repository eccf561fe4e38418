#pragma once

// Waits that let timer ticks and receive events run meanwhile.
void WaitHandlingEvents(int milliseconds);

// Waits without running any event: what arrives meanwhile waits.
void WaitBlocking(int milliseconds);
