// The sample texts: the id file and one language file per code. Some screens take a text
// by its position rather than by id (45 loading line, 46 closing credit line, 109 to 121
// tutorial hints), so those positions are fixed; the rest follow in order of adding.
#include <string>

#include "sample/sample.h"
#include "tools/datakit/text_writer.h"

namespace {

using Texts = datakit::TextTable::Texts;

// Builds the whole table. Each Texts has slots for English, French, German, Italian and Spanish in
// that order, spelled in plain ASCII (Zurueck, Creditos). Positions of the added entries come from
// the order of the calls, so a caption inserted midway moves those after it, while the setAt
// entries stay put. The sixteen captions and eight credit lines make 24 added entries, well short
// of the first fixed position, 45.
datakit::TextTable sampleTexts() {
    datakit::TextTable t;
    t.add("title", Texts{"Wobbloms", "Wobbloms", "Wobbloms", "Wobbloms", "Wobbloms"});
    t.add("play", Texts{"Play", "Jouer", "Spielen", "Gioca", "Jugar"});
    t.add("options", Texts{"Options", "Options", "Optionen", "Opzioni", "Opciones"});
    t.add("credits", Texts{"Credits", "Credits", "Mitwirkende", "Riconoscimenti", "Creditos"});
    t.add("quit", Texts{"Quit", "Quitter", "Beenden", "Esci", "Salir"});
    t.add("back", Texts{"Back", "Retour", "Zurueck", "Indietro", "Volver"});
    t.add("music", Texts{"Music", "Musique", "Musik", "Musica", "Musica"});
    t.add("sound", Texts{"Sound", "Son", "Ton", "Suono", "Sonido"});
    t.add("fullscreen", Texts{"Full screen", "Plein ecran", "Vollbild", "Schermo intero", "Pantalla completa"});
    t.add("resume", Texts{"Resume", "Reprendre", "Weiter", "Riprendi", "Continuar"});
    t.add("new_profile", Texts{"New profile", "Nouveau profil", "Neues Profil", "Nuovo profilo", "Nuevo perfil"});
    t.add("score", Texts{"Score", "Score", "Punkte", "Punteggio", "Puntos"});
    t.add("restart", Texts{"Restart", "Recommencer", "Neu starten", "Ricomincia", "Reiniciar"});
    t.add("leave", Texts{"Leave", "Quitter le niveau", "Verlassen", "Abbandona", "Salir del nivel"});
    t.add("windowed", Texts{"Windowed", "Fenetre", "Fenster", "Finestra", "Ventana"});
    t.add("two_players", Texts{"Two players", "Deux joueurs", "Zwei Spieler", "Due giocatori", "Dos jugadores"});
    const char* const creditLines[] = {"Wobbloms",       "Game design",  "The Wobblom Team", "Programming",
                                       "Many hands",     "Music and sound", "Synthesised tones", "Thanks to you"};
    // Gives ids credit_line_0 to credit_line_7. The bound is written out by hand, so it has to
    // change together with the array; the same English line fills all five languages.
    for (int i = 0; i < 8; ++i) {
        const std::string line = creditLines[i];
        t.add("credit_line_" + std::to_string(i), Texts{line, line, line, line, line});
    }
    t.setAt(45, "loading", Texts{"Loading...", "Chargement...", "Laden...", "Caricamento...", "Cargando..."});
    t.setAt(46, "credits_closing",
            Texts{"Thanks for playing", "Merci d'avoir joue", "Danke fuers Spielen", "Grazie per aver giocato",
                  "Gracias por jugar"});
    // The hints by text position; 115 and 116 belong to no hint.
    const char* const hints[] = {
        "Click a drum pad just as a wobblom lands on it!",
        "Or press the pad's key. The closer to the landing, the better the score.",
        "Fill the meter past its target to win the part.",
        "Electric mode! Keep the hits coming for extra points.",
        "Pick a level on the tree to play it.",
        "Butterflies! Click them to catch them before the wobbloms eat them.",
        "Well done!",
        "Keep going!",
        "Your team has grown: choose which wobbloms come along.",
        "Spend caught butterflies to win new wobbloms.",
        "New levels open as you finish the ones before them.",
        "Beat your best percentage on every part of a level.",
        "Two players can play together: each gets half of the screen.",
    };
    // Entry n lands at position 109 + n: n = 0 at 109, n = 6 ("Well done!") at 115, n = 12 at 121.
    // The array holds exactly these 13 lines. Another one would need position 122, which the
    // unlock caption below takes, so the hints cannot simply grow at the end. The order of the
    // array is the order of the positions, and swapping two lines swaps what the tutorial shows.
    for (int n = 0; n <= 12; ++n) {
        const std::string text = hints[n];
        t.setAt(static_cast<std::uint16_t>(109 + n), "tutorial_" + std::to_string(n),
                Texts{text, text, text, text, text});
    }
    // The results screen: the unlock caption and the score panels' headings.
    t.setAt(122, "hud_new_wobblom", Texts{"New wobblom!", "Nouveau wobblom !", "Neuer Wobblom!", "Nuovo wobblom!", "Nuevo wobblom!"});
    t.setAt(123, "best", Texts{"Best", "Record", "Bestwert", "Record", "Mejor"});
    // Positions 124 to 134 are not set here, so these headings do not follow on from 123.
    t.setAt(135, "hud_this_run", Texts{"This run", "Cette partie", "Diese Runde", "Questa partita", "Esta partida"});
    t.setAt(136, "hud_player_one", Texts{"Player 1", "Joueur 1", "Spieler 1", "Giocatore 1", "Jugador 1"});
    t.setAt(137, "hud_player_two", Texts{"Player 2", "Joueur 2", "Spieler 2", "Giocatore 2", "Jugador 2"});
    return t;
}

// The id file and the language files are written from one table, so a position means the same text
// in every one of them.
void produceTexts(std::vector<sample::Entry>& out) {
    const datakit::TextTable t = sampleTexts();
    out.push_back({"game/data/text/master_text_ids.bin", t.idFile()});
    // One file per language, named by its code: a code xx gives game/data/text/xx.utf8.
    for (int lang = 0; lang < datakit::kLanguageCount; ++lang)
        out.push_back({std::string("game/data/text/") + datakit::languageCode(lang) + ".utf8", t.languageFile(lang)});
}

}  // namespace

WOB_SAMPLE_PRODUCER(texts, produceTexts);
