#pragma once
// WAV playback through SDL2_mixer: overlapping voices, looping, one stop for all. Each play
// reads the file anew, so a file the operator replaced is heard as it is now. Without an
// audio device the program runs silent.
#include <QObject>
#include <string>
#include <thread>
#include <vector>

struct Mix_Chunk;

namespace lottery::qt {

class SoundPlayer {
  public:
    // Opens the audio device on a thread of its own (the sound system's start can take tens
    // of milliseconds, the stage should not wait for it); the first call below waits for it.
    SoundPlayer();
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    bool Available() const;
    // A missing or broken file plays nothing.
    void Play(const std::string& gbkPath, bool loop);
    void StopAll();
    // Halts everything and closes the device; later calls do nothing.
    void Shutdown();

    int Playing() const;  // voices sounding now
    int Held() const;     // sounds loaded in memory, freed once their voice has finished

  private:
    void Open();
    void WaitOpened() const;
    static void ChannelFinished(int channel);
    void Release(int channel);

    bool open_ = false;
    std::vector<Mix_Chunk*> chunks_;  // by channel
    QObject receiver_;                // the UI thread's end of the finished callback
    mutable std::thread opening_;     // started last, once the members above exist
};

}  // namespace lottery::qt
