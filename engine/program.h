#pragma once
// The program's entry: start-up, the frame loop and shut-down.
namespace sf {
class RenderWindow;
}

int runProgram(int argc, char** argv);

// Measures the desktop and picks the full-screen mode (start-up steps 1, 4 and 6).
void measureDesktop();
// Opens "Wobbloms" windowed 1024 x 768 or full-screen at the chosen size.
void createGameWindow(sf::RenderWindow& window, bool fullscreen, bool vsync);
// g_windowed from the settings; a desktop of at most 1024 x 768 forces full-screen.
void chooseWindowMode();
// The sound service, created before the game object.
void createSoundManager();
