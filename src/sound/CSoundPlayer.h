#pragma once
// The 48-channel sound player of an application.

class CRunApp;

class CSoundPlayer {
public:
    // The main player; it also sets up the audio session.
    explicit CSoundPlayer(CRunApp* app) : runApp(app) {}
    // A sub-application's player with its own channels, keeping the parent's player.
    CSoundPlayer(CRunApp* app, CSoundPlayer* parent) : runApp(app), parentPlayer(parent) {}

    void setMultipleSounds(bool multiple) { bMultipleSounds = multiple; }

private:
    CRunApp* runApp;
    CSoundPlayer* parentPlayer = nullptr;
    bool bMultipleSounds = false;
};
