#include "ClientCore/Engine/ClientTexts.h"

#include "EngineCore/HighLevel/Game/LocalizationTable.h"

namespace {

LocalizationTable* sTable = nullptr;
i32 sLanguageIndex = 0;

// Column 0: language descriptions; 1 French; 2 English; 3 the third column
// (English). Keys are the English wording of each message.
const ClientTexts::Row kRows[] = {
    // Column 0.
    {0, "_Localization", "Short_Language_Description_1", "FR"},
    {0, "_Localization", "Short_Language_Description_2", "US"},
    {0, "_Localization", "Short_Language_Description_3", "Unknown"},
    {0, "_Localization", "Long_Language_Description_1", "Français"},
    {0, "_Localization", "Long_Language_Description_2", "English"},
    {0, "_Localization", "Long_Language_Description_3", "Unknown"},
    // Column 1.
    {1, "Console", "Copy to Clipboard", "Copier vers le presse-papier"},
    {1, "Console", "Hide", "Cacher"},
    {1, "OrvexLauncher", "Demo", "Applications"},
    {1, "OrvexLauncher", "Options", "Options"},
    {1, "OrvexLauncher", "License", "Licence"},
    {1, "OrvexLauncher", "Quitter", "Quitter"},
    {1, "OrvexLauncher", "Back", "Retour"},
    {1, "Menu_Options", "FullScreen", "Plein écran"},
    {1, "Menu_Options", "Music", "Musique"},
    {1, "Menu_Options", "Options...", "Options..."},
    {1, "Menu_Options", "About Vendrimok...", "A propos de Tovrix Player..."},
    {1, "Menu_Options", "Mute", "Muet"},
    {1, "ClientCore_Error", "Vendrimok Engine Error", "Erreur Vendrimok"},
    {1, "ClientCore_Error", "An application is already running", "Ce plugin est dejà en cours d'utilisation."},
    {1, "ClientCore_Error", "Unexpected Error occured",
     "Une erreur inattendue s'est produite. Si le problème persiste, contactez un responsable informatique."},
    {1, "ClientCore_Error", "Cannot authenticate to server", "Impossible de s'authentifier auprès du serveur"},
    {1, "ClientCore_Error", "Cannot create Graphics Device",
     "Votre matériel ne permet pas d'afficher des graphismes 3D en temps réel. Tentez de mettre à jour vos pilotes "
     "d'affichage."},
    {1, "ClientCore_Error", "Cannot load Application", "Impossible de charger l'application"},
    {1, "ClientCore_Error", "Cannot connect to proxy server", "Impossible de se connecter au serveur proxy"},
    {1, "ClientCore_Error", "Need Authentification for Proxy Connection",
     "Authentification requise pour la connexion au proxy"},
    {1, "ClientCore_Error", "Proxy Connection Denied", "Connexion au proxy refusée"},
    {1, "ClientCore_Error", "Unable to connect to", "Impossible de se connecter à"},
    {1, "ClientCore_Error", "No Application File specified", "Aucun fichier d'application indiqué"},
    {1, "ClientCore_Error", "Local File doesn't exist", "Le fichier local n'existe pas"},
    {1, "ClientCore_Error", "Cannot create connection", "Impossible de créer la connexion"},
    {1, "ClientCore_Error", "Distant File doesn't exist", "Le fichier distant n'existe pas"},
    {1, "ClientCore_Error", "Malformed network configuration", "Configuration réseau mal formée"},
    {1, "ClientCore_Error", "server declaration missing", "Déclaration du serveur manquante"},
    {1, "ClientCore_Error", "server type missing", "Type du serveur manquant"},
    {1, "ClientCore_Error", "Server owner missing", "Propriétaire du serveur manquant"},
    {1, "ClientCore_Error", "Server address missing", "Adresse du serveur manquante"},
    {1, "ClientCore_Error", "User declaration missing", "Déclaration de l'utilisateur manquante"},
    {1, "ClientCore_Error", "User id missing", "Identifiant de l'utilisateur manquant"},
    {1, "ClientCore_Error", "User connection missing", "Connexion de l'utilisateur manquante"},
    {1, "ClientCore_Error", "No Information Server set", "Aucun serveur d'information défini"},
    {1, "ClientCore_Error", "No connection set for user", "Aucune connexion définie pour l'utilisateur"},
    {1, "ClientCore_Error", "Application CRC Failed", "Vérification CRC de l'application a echouée"},
    {1, "ClientCore_Error", "Unable to load data file", "Impossible de charger le fichier de données"},
    {1, "ClientCore_Error", "Disconnect by server", "Déconnecté par le serveur"},
    {1, "ClientCore_Error", "Disconnect from server", "Déconnecté du serveur"},
    {1, "ClientCore_Error", "Cannot connect to server", "Impossible de se connecter au serveur"},
    {1, "ClientCore_Message", "Some changes will be effective at next use of this plugin",
     "Certains changements ne seront effectifs qu'au prochain démarrage du plugin."},
    // Column 2.
    {2, "Console", "Copy to Clipboard", "Copy to Clipboard"},
    {2, "Console", "Hide", "Hide"},
    {2, "OrvexLauncher", "Demo", "Applications"},
    {2, "OrvexLauncher", "Options", "Options"},
    {2, "OrvexLauncher", "License", "License"},
    {2, "OrvexLauncher", "Quitter", "Quit"},
    {2, "OrvexLauncher", "Back", "Back"},
    {2, "Menu_Options", "FullScreen", "FullScreen"},
    {2, "Menu_Options", "Music", "Music"},
    {2, "Menu_Options", "Options...", "Options..."},
    {2, "Menu_Options", "About Vendrimok...", "About Tovrix Player..."},
    {2, "Menu_Options", "Mute", "Mute"},
    {2, "ClientCore_Error", "Vendrimok Engine Error", "Vendrimok Engine Error"},
    {2, "ClientCore_Error", "An application is already running", "An application is already running"},
    {2, "ClientCore_Error", "Unexpected Error occured",
     "An unexpected error occured. if the problem persists, contact your system administrator."},
    {2, "ClientCore_Error", "Cannot authenticate to server", "Cannot authenticate to server"},
    {2, "ClientCore_Error", "Cannot create Graphics Device",
     "Sorry, but your hardware is too old, or your drivers not up-to-date to handle realtime 3D graphics."},
    {2, "ClientCore_Error", "Cannot load Application", "Cannot load Application"},
    {2, "ClientCore_Error", "Cannot connect to proxy server", "Cannot connect to proxy server"},
    {2, "ClientCore_Error", "Need Authentification for Proxy Connection", "Need Authentification for Proxy Connection"},
    {2, "ClientCore_Error", "Proxy Connection Denied", "Proxy Connection Denied"},
    {2, "ClientCore_Error", "Unable to connect to", "Unable to connect to"},
    {2, "ClientCore_Error", "No Application File specified", "No Application File specified"},
    {2, "ClientCore_Error", "Local File doesn't exist", "Local File doesn't exist"},
    {2, "ClientCore_Error", "Cannot create connection", "Cannot create connection"},
    {2, "ClientCore_Error", "Distant File doesn't exist", "Distant File doesn't exist"},
    {2, "ClientCore_Error", "Malformed network configuration", "Malformed network configuration"},
    {2, "ClientCore_Error", "server declaration missing", "Server declaration missing"},
    {2, "ClientCore_Error", "server type missing", "Server type missing"},
    {2, "ClientCore_Error", "Server owner missing", "Server owner missing"},
    {2, "ClientCore_Error", "Server address missing", "Server address missing"},
    {2, "ClientCore_Error", "User declaration missing", "User declaration missing"},
    {2, "ClientCore_Error", "User id missing", "User id missing"},
    {2, "ClientCore_Error", "User connection missing", "User connection missing"},
    {2, "ClientCore_Error", "No Information Server set", "No Information Server set"},
    {2, "ClientCore_Error", "No connection set for user", "No connection set for user"},
    {2, "ClientCore_Error", "Application CRC Failed", "Application CRC Failed"},
    {2, "ClientCore_Error", "Unable to load data file", "Unable to load data file"},
    {2, "ClientCore_Error", "Disconnect by server", "Disconnect by server"},
    {2, "ClientCore_Error", "Disconnect from server", "Disconnect from server"},
    {2, "ClientCore_Error", "Cannot connect to server", "Cannot connect to server"},
    {2, "ClientCore_Message", "Some changes will be effective at next use of this plugin",
     "Some changes will be effective at next use of this plugin"},
    {2, "About", "Version", "ver. "},
    {2, "About", "Web : www.korvagame.example", "Web : www.korvagame.example"},
    {2, "About", "Contact : contact@korvagame.example", "Contact : contact@korvagame.example"},
    // Column 3.
    {3, "Console", "Copy to Clipboard", "Copy to Clipboard"},
    {3, "Console", "Hide", "Hide"},
    {3, "OrvexLauncher", "Demo", "Applications"},
    {3, "OrvexLauncher", "Options", "Options"},
    {3, "OrvexLauncher", "License", "License"},
    {3, "OrvexLauncher", "Quitter", "Quit"},
    {3, "OrvexLauncher", "Back", "Back"},
    {3, "Menu_Options", "FullScreen", "FullScreen"},
    {3, "Menu_Options", "Music", "Music"},
    {3, "Menu_Options", "Options...", "Options..."},
    {3, "Menu_Options", "About Vendrimok...", "About  Tovrix Player..."},
    {3, "Menu_Options", "Sound Effect", "Sound Effect"},
    {3, "Menu_Options", "Send Log", "Send Log"},
    {3, "Menu_Options", "Show Log", "Show Log"},
    {3, "Menu_Options", "Video", "Video"},
    {3, "Menu_Options", "Sound", "Sound"},
    {3, "Menu_Options", "Tools", "Tools"},
    {3, "Menu_Options", "Options", "Tovrix Web Player Options"},
    {3, "Menu_Options", "Online support", "Online support"},
    {3, "Menu_Options", "Ok", "Ok"},
    {3, "Menu_Options", "Cancel", "Cancel"},
    {3, "ClientCore_Error", "Vendrimok Engine Error", "Vendrimok Engine Error"},
    {3, "ClientCore_Error", "An application is already running", "An application is already running"},
    {3, "ClientCore_Error", "Unexpected Error occured",
     "An unexpected error occured. if the problem persists, contact your system administrator."},
    {3, "ClientCore_Error", "Cannot authenticate to server", "Cannot authenticate to server"},
    {3, "ClientCore_Error", "Cannot create Graphics Device",
     "Sorry, but your hardware is too old, or your drivers not up-to-date to handle realtime 3D graphics."},
    {3, "ClientCore_Error", "Cannot load Application", "Cannot load Application"},
    {3, "ClientCore_Error", "Cannot connect to proxy server", "Cannot connect to proxy server"},
    {3, "ClientCore_Error", "Need Authentification for Proxy Connection", "Need Authentification for Proxy Connection"},
    {3, "ClientCore_Error", "Proxy Connection Denied", "Proxy Connection Denied"},
    {3, "ClientCore_Error", "Unable to connect to", "Unable to connect to"},
    {3, "ClientCore_Error", "No Application File specified", "No Application File specified"},
    {3, "ClientCore_Error", "Local File doesn't exist", "Local File doesn't exist"},
    {3, "ClientCore_Error", "Cannot create connection", "Cannot create connection"},
    {3, "ClientCore_Error", "Distant File doesn't exist", "Distant File doesn't exist"},
    {3, "ClientCore_Error", "Malformed network configuration", "Malformed network configuration"},
    {3, "ClientCore_Error", "server declaration missing", "Server declaration missing"},
    {3, "ClientCore_Error", "server type missing", "Server type missing"},
    {3, "ClientCore_Error", "Server owner missing", "Server owner missing"},
    {3, "ClientCore_Error", "Server address missing", "Server address missing"},
    {3, "ClientCore_Error", "User declaration missing", "User declaration missing"},
    {3, "ClientCore_Error", "User id missing", "User id missing"},
    {3, "ClientCore_Error", "User connection missing", "User connection missing"},
    {3, "ClientCore_Error", "No Information Server set", "No Information Server set"},
    {3, "ClientCore_Error", "No connection set for user", "No connection set for user"},
    {3, "ClientCore_Error", "Application CRC Failed", "Application CRC Failed"},
    {3, "ClientCore_Error", "Unable to load data file", "Unable to load data file"},
    {3, "ClientCore_Error", "Disconnect by server", "Disconnect by server"},
    {3, "ClientCore_Error", "Disconnect from server", "Disconnect from server"},
    {3, "ClientCore_Error", "Cannot connect to server", "Cannot connect to server"},
    {3, "ClientCore_Message", "Some changes will be effective at next use of this plugin",
     "Some changes will be effective at next use of this plugin"},
    {3, "About", "Version", "ver. "},
    {3, "About", "Web : www.korvagame.example", "Web : www.korvagame.example"},
    {3, "About", "Contact : contact@korvagame.example", "Contact : contact@korvagame.example"},
};

constexpr u32 kRowCount = static_cast<u32>(sizeof(kRows) / sizeof(kRows[0]));

}  // namespace

void ClientTexts::SetTable(LocalizationTable* table, i32 languageIndex) {
    sTable = table;
    sLanguageIndex = languageIndex;
}

LocalizationTable* ClientTexts::GetTable() {
    return sTable;
}

i32 ClientTexts::GetLanguageIndex() {
    return sLanguageIndex;
}

String ClientTexts::GetText(const String& category, const String& key) {
    (void)category;
    return String(key);
}

void ClientTexts::AddBuiltinTexts() {
    if (sTable == nullptr) {
        return;
    }
    for (u32 i = 0; i < kRowCount; ++i) {
        const Row& row = kRows[i];
        sTable->AddString(row.column, String(row.category), String(row.key), String(row.text));
    }
}

u32 ClientTexts::GetBuiltinRowCount() {
    return kRowCount;
}

const ClientTexts::Row& ClientTexts::GetBuiltinRow(u32 index) {
    return kRows[index < kRowCount ? index : 0];
}
