#pragma once

class Engine;

// Runs fixed frames of 1/fps seconds, one per 1/fps seconds of wall time, until
// the game quits or `seconds` of frames pass, pauses included (0: no limit). For play without a window:
// the game behaves as in a window, frame times stay fixed, so the run is deterministic.
void RunPacedFrames(Engine& engine, double fps, double seconds);
