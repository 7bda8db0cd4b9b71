// The sample texts: the id file and one language file per code. Some screens take a text
// by its position rather than by id (45 loading line, 46 closing credit line, 109 to 121
// tutorial hints), so those positions are fixed; the rest follow in order of adding.
#include "sample/sample.h"
#include "tools/datakit/text_writer.h"

namespace {

using Texts = datakit::TextTable::Texts;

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
    t.setAt(45, "loading", Texts{"Loading...", "Chargement...", "Laden...", "Caricamento...", "Cargando..."});
    t.setAt(46, "credits_closing",
            Texts{"Thanks for playing", "Merci d'avoir joue", "Danke fuers Spielen", "Grazie per aver giocato",
                  "Gracias por jugar"});
    for (int hint = 0; hint <= 12; ++hint) {
        const std::string n = std::to_string(hint);
        t.setAt(static_cast<std::uint16_t>(109 + hint), "tutorial_" + n,
                Texts{"Tutorial hint " + n, "Astuce " + n, "Tipp " + n, "Suggerimento " + n, "Consejo " + n});
    }
    return t;
}

void produceTexts(std::vector<sample::Entry>& out) {
    const datakit::TextTable t = sampleTexts();
    out.push_back({"game/data/text/master_text_ids.bin", t.idFile()});
    for (int lang = 0; lang < datakit::kLanguageCount; ++lang)
        out.push_back({std::string("game/data/text/") + datakit::languageCode(lang) + ".utf8", t.languageFile(lang)});
}

}  // namespace

WOB_SAMPLE_PRODUCER(texts, produceTexts);
