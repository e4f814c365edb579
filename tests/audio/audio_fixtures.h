// Sound fixtures made in test code: sine WAVE and Ogg Vorbis files, a scratch player folder,
// and a capture-device audio system driven by hand in 50 ms steps.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio_device.h"

struct SineSpec {
    int channels = 1;
    int bits = 16;
    int rate = 44100;
    double frequency = 1000.0;
    double amplitude = 10000.0; // in 16-bit units
    double phase = 0.0;         // radians at the first frame
    double seconds = 0.1;
};

std::vector<uint8_t> sinePcm(const SineSpec& spec);
// A plain RIFF/WAVE file around the PCM bytes of a sine.
std::vector<uint8_t> waveFile(const SineSpec& spec);
std::vector<uint8_t> riffChunk(const char id[4], const std::vector<uint8_t>& body);
std::vector<uint8_t> fmtBody(int tag, int channels, int rate, int bits);
std::vector<uint8_t> riffWave(const std::vector<std::vector<uint8_t>>& chunks);
// An Ogg Vorbis file of the sine, encoded with libvorbisenc.
std::vector<uint8_t> oggFile(const SineSpec& spec);

// Writes a file into the player's folder under its game path (cache of the INI engine and of
// the path resolver dropped).
void writeGameFile(const char* gamePath, const std::vector<uint8_t>& bytes);
void writeGameText(const char* gamePath, const std::string& text);

// Root-mean-square of one channel (0 left, 1 right) of interleaved stereo, from frame `from`.
double channelRms(const std::vector<int16_t>& stereo, int channel, size_t from, size_t frames);
// Largest step between neighbouring frames of one channel.
int largestStep(const std::vector<int16_t>& stereo, int channel);

// The audio system on a capture device with no service thread: tests advance time themselves.
class ManualAudio {
public:
    ManualAudio();
    ~ManualAudio();
    // Mixes 50 ms and runs one service pass, `steps` times.
    void advance(int steps = 1);
    CaptureDevice* capture = nullptr;
    bool ok = false;
};
