#pragma once

// Lets the bench time the game's own side of a render pass without the
// driver's rendering work. While the gate is closed, the five calls that hand
// rendering work to GL (glClear, glDrawElements, glDrawArrays,
// glDrawArraysInstanced, glGenerateMipmap) return at once; every other call
// (state, uniforms, vertex arrays, buffer uploads) still reaches the driver.
//
// glClear, glDrawElements and glDrawArrays are GL 1.1 entry points that the
// game calls by their exported names: this executable defines them itself and
// forwards to the next definition (libGL's) while the gate is open. The other two are
// reached through GLEW's function pointers, which the gate swaps. Open the
// gate only after glewInit. Only this benchmark binary is affected.
void setDrawGate(bool open);
bool drawGateOpen();
