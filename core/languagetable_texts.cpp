// The program's own user texts: 209 texts in seven languages.
//
// Each row is one text number; its columns are English, French, Spanish,
// Italian, Russian, German and Portuguese. The Russian column is mostly
// untranslated: nullptr there means the English text is shown. Translations
// keep what callers rely on: the "%1" placeholders, the " / " at which the
// trip label is cut, and the "Warning!\n\n" style heads of message texts.
//
// Source encoding is UTF-8; the constructor reads every text with
// QString::fromUtf8.

#include "core/languagetable.h"

// clang-format off
const LanguageTable::Row LanguageTable::kRows[LanguageTable::kTextCount] = {
    {{"Program", "Programme", "Programar", "Programma", "Программа", "Programm", "Programa"}},  // 0
    {{"Help", "Help_FR", "Help", "Help_IT", "Справка", "Help_gr", "Help"}},  // 1
    {{  // 2
        "Pass: R/W",
        "Mot de passe: L/E",
        "Contraseña: L/E",
        "Password: L/S",
        nullptr,
        "Passwort: L/S",
        "Palavra-passe: L/E"
    }},
    {{"Allow WR", "Autoriser écr.", "Permitir escr.", "Consenti scr.", nullptr, "Schreiben erl.", "Permitir escr."}},  // 3
    {{"Serial #", "N° de série", "N° de serie", "N° di serie", nullptr, "Seriennr.", "N° de série"}},  // 4
    {{"Allow RD", "Autoriser lect.", "Permitir lect.", "Consenti lett.", nullptr, "Lesen erl.", "Permitir leit."}},  // 5
    {{"Product #", "N° de produit", "N° de producto", "N° di prodotto", nullptr, "Produktnr.", "N° do produto"}},  // 6
    {{"Mem. Size", "Taille mém.", "Tamaño mem.", "Dim. memoria", nullptr, "Speichergröße", "Tam. memória"}},  // 7
    {{  // 8
        "Trip # / Time zone",
        "N° voyage / Fuseau horaire",
        "N° viaje / Zona horaria",
        "N° viaggio / Fuso orario",
        nullptr,
        "Fahrt-Nr. / Zeitzone",
        "N° viagem / Fuso horário"
    }},
    {{"Range(°C)", "Plage(°C)", "Rango(°C)", "Campo(°C)", nullptr, "Bereich(°C)", "Gama(°C)"}},  // 9
    {{"Description", "Description", "Descripción", "Descrizione", nullptr, "Beschreibung", "Descrição"}},  // 10
    {{  // 11
        "Logger Settings",
        "Paramètres enregistreur",
        "Ajustes del registrador",
        "Impostazioni logger",
        nullptr,
        "Logger-Einstellungen",
        "Definições do registador"
    }},
    {{  // 12
        "Int. Temp (NTC)",
        "Temp. int. (NTC)",
        "Temp. int. (NTC)",
        "Temp. int. (NTC)",
        nullptr,
        "Innentemp. (NTC)",
        "Temp. int. (NTC)"
    }},
    {{"HHigh(°F)", "HHaut(°F)", "MAlto(°F)", "AAlto(°F)", nullptr, "HHoch(°F)", "MAlto(°F)"}},  // 13
    {{"High(°F)", "Haut(°F)", "Alto(°F)", "Alto(°F)", nullptr, "Hoch(°F)", "Alto(°F)"}},  // 14
    {{"Low(°F)", "Bas(°F)", "Bajo(°F)", "Basso(°F)", nullptr, "Tief(°F)", "Baixo(°F)"}},  // 15
    {{"LLow(°F)", "BBas(°F)", "MBajo(°F)", "BBasso(°F)", nullptr, "TTief(°F)", "MBaixo(°F)"}},  // 16
    {{"Enable", "Activer", "Activar", "Abilita", nullptr, "Aktivieren", "Ativar"}},  // 17
    {{  // 18
        "Enable Sensor",
        "Activer capteur",
        "Activar sensor",
        "Abilita sensore",
        nullptr,
        "Sensor aktivieren",
        "Ativar sensor"
    }},
    {{  // 19
        "Consecutive delay before Alarm",
        "Délai consécutif avant alarme",
        "Retardo consecutivo antes de alarma",
        "Ritardo consecutivo prima dell'allarme",
        nullptr,
        "Fortlaufende Verzögerung vor Alarm",
        "Atraso consecutivo antes do alarme"
    }},
    {{  // 20
        "Total delay before alarm",
        "Délai total avant alarme",
        "Retardo total antes de alarma",
        "Ritardo totale prima dell'allarme",
        nullptr,
        "Gesamtverzögerung vor Alarm",
        "Atraso total antes do alarme"
    }},
    {{"Int. Hum", "Hum. int.", "Hum. int.", "Um. int.", nullptr, "Innenfeuchte", "Hum. int."}},  // 21
    {{"HHigh(%)", "HHaut(%)", "MAlto(%)", "AAlto(%)", nullptr, "HHoch(%)", "MAlto(%)"}},  // 22
    {{"High(%)", "Haut(%)", "Alto(%)", "Alto(%)", nullptr, "Hoch(%)", "Alto(%)"}},  // 23
    {{"Low(%)", "Bas(%)", "Bajo(%)", "Basso(%)", nullptr, "Tief(%)", "Baixo(%)"}},  // 24
    {{"LLow(%)", "BBas(%)", "MBajo(%)", "BBasso(%)", nullptr, "TTief(%)", "MBaixo(%)"}},  // 25
    {{"HHigh(°C)", "HHaut(°C)", "MAlto(°C)", "AAlto(°C)", nullptr, "HHoch(°C)", "MAlto(°C)"}},  // 26
    {{"High(°C)", "Haut(°C)", "Alto(°C)", "Alto(°C)", nullptr, "Hoch(°C)", "Alto(°C)"}},  // 27
    {{"Low(°C)", "Bas(°C)", "Bajo(°C)", "Basso(°C)", nullptr, "Tief(°C)", "Baixo(°C)"}},  // 28
    {{"LLow(°C)", "BBas(°C)", "MBajo(°C)", "BBasso(°C)", nullptr, "TTief(°C)", "MBaixo(°C)"}},  // 29
    {{  // 30
        "Ext. Temp(NTC)",
        "Temp. ext.(NTC)",
        "Temp. ext.(NTC)",
        "Temp. est.(NTC)",
        nullptr,
        "Außentemp.(NTC)",
        "Temp. ext.(NTC)"
    }},
    {{"Start", "Départ", "Inicio", "Avvio", nullptr, "Start", "Início"}},  // 31
    {{"Interval", "Intervalle", "Intervalo", "Intervallo", nullptr, "Intervall", "Intervalo"}},  // 32
    {{"Stop", "Arrêt", "Parada", "Arresto", nullptr, "Stopp", "Paragem"}},  // 33
    {{"At", "À", "A las", "Alle", nullptr, "Um", "Às"}},  // 34
    {{"Wait", "Attente", "Espera", "Attesa", nullptr, "Warten", "Espera"}},  // 35
    {{"After", "Après", "Después", "Dopo", nullptr, "Nach", "Após"}},  // 36
    {{"Max", "Max", "Máx", "Max", nullptr, "Max", "Máx"}},  // 37
    {{"Rec.", "Enr.", "Reg.", "Reg.", nullptr, "Mess.", "Reg."}},  // 38
    {{  // 39
        "Show Alarms",
        "Afficher alarmes",
        "Mostrar alarmas",
        "Mostra allarmi",
        nullptr,
        "Alarme anzeigen",
        "Mostrar alarmes"
    }},
    {{  // 40
        "Show Temp on LCD",
        "Afficher temp. sur LCD",
        "Mostrar temp. en LCD",
        "Mostra temp. su LCD",
        nullptr,
        "Temp. auf LCD anzeigen",
        "Mostrar temp. no LCD"
    }},
    {{  // 41
        "Stop Button Enable",
        "Bouton arrêt actif",
        "Botón de parada activo",
        "Pulsante arresto attivo",
        nullptr,
        "Stopptaste aktiv",
        "Botão de paragem ativo"
    }},
    {{  // 42
        "Continuous Logging",
        "Enregistrement continu",
        "Registro continuo",
        "Registrazione continua",
        nullptr,
        "Dauerbetrieb",
        "Registo contínuo"
    }},
    {{  // 43
        "Auto-Reset Enabled",
        "Redémarrage auto actif",
        "Reinicio automático activo",
        "Riavvio automatico attivo",
        nullptr,
        "Auto-Neustart aktiv",
        "Reinício automático ativo"
    }},
    {{  // 44
        "Logger/File List",
        "Liste enregistreurs/fichiers",
        "Lista registradores/archivos",
        "Elenco logger/file",
        nullptr,
        "Logger-/Dateiliste",
        "Lista registadores/ficheiros"
    }},
    {{  // 45
        "Duration of Trip,at Least",
        "Durée du voyage, au moins",
        "Duración del viaje, al menos",
        "Durata viaggio, almeno",
        nullptr,
        "Fahrtdauer, mindestens",
        "Duração da viagem, pelo menos"
    }},
    {{"1 Day", "1 Jour", "1 Día", "1 Giorno", nullptr, "1 Tag", "1 Dia"}},  // 46
    {{"File", "Fichier", "Archivo", "File", nullptr, "Datei", "Ficheiro"}},  // 47
    {{"Load", "Ouvrir", "Abrir", "Apri", nullptr, "Öffnen", "Abrir"}},  // 48
    {{"Save", "Enregistrer", "Guardar", "Salva", nullptr, "Speichern", "Guardar"}},  // 49
    {{"Save As", "Enregistrer sous", "Guardar como", "Salva con nome", nullptr, "Speichern unter", "Guardar como"}},  // 50
    {{  // 51
        "Close Selected Files ",
        "Fermer les fichiers sélectionnés",
        "Cerrar archivos seleccionados",
        "Chiudi file selezionati",
        nullptr,
        "Ausgewählte Dateien schließen",
        "Fechar ficheiros selecionados"
    }},
    {{  // 52
        "Close All Files",
        "Fermer tous les fichiers",
        "Cerrar todos los archivos",
        "Chiudi tutti i file",
        nullptr,
        "Alle Dateien schließen",
        "Fechar todos os ficheiros"
    }},
    {{"Options", "Options", "Opciones", "Opzioni", nullptr, "Optionen", "Opções"}},  // 53
    {{  // 54
        "Load from Cloud",
        "Charger depuis le cloud",
        "Cargar desde la nube",
        "Carica dal cloud",
        nullptr,
        "Aus der Cloud laden",
        "Carregar da nuvem"
    }},
    {{  // 55
        "Load Template Program",
        "Charger modèle de programme",
        "Cargar plantilla de programa",
        "Carica modello di programma",
        nullptr,
        "Programmvorlage laden",
        "Carregar modelo de programa"
    }},
    {{  // 56
        "Save Template program",
        "Enregistrer modèle de programme",
        "Guardar plantilla de programa",
        "Salva modello di programma",
        nullptr,
        "Programmvorlage speichern",
        "Guardar modelo de programa"
    }},
    {{  // 57
        "Generate PDF File",
        "Générer fichier PDF",
        "Generar archivo PDF",
        "Genera file PDF",
        nullptr,
        "PDF-Datei erzeugen",
        "Gerar ficheiro PDF"
    }},
    {{  // 58
        "Check For Updates ",
        "Rechercher des mises à jour",
        "Buscar actualizaciones",
        "Verifica aggiornamenti",
        nullptr,
        "Nach Updates suchen",
        "Procurar atualizações"
    }},
    {{"About", "À propos", "Acerca de", "Informazioni", nullptr, "Über", "Acerca de"}},  // 59
    {{"Exit", "Quitter", "Salir", "Esci", nullptr, "Beenden", "Sair"}},  // 60
    {{  // 61
        "Add Comment",
        "Ajouter un commentaire",
        "Añadir comentario",
        "Aggiungi commento",
        nullptr,
        "Kommentar hinzufügen",
        "Adicionar comentário"
    }},
    {{"Home", "Accueil", "Inicio", "Home", nullptr, "Startseite", "Início"}},  // 62
    {{"Logger", "Enregistreur", "Registrador", "Logger", nullptr, "Datenlogger", "Registador"}},  // 63
    {{"Download", "Télécharger", "Descargar", "Scarica", nullptr, "Auslesen", "Transferir"}},  // 64
    {{"Lock", "Verrouiller", "Bloquear", "Blocca", nullptr, "Sperren", "Bloquear"}},  // 65
    {{"Language", "Langue", "Idioma", "Lingua", nullptr, "Sprache", "Língua"}},  // 66
    {{"English", "Anglais", "Inglés", "Inglese", nullptr, "Englisch", "Inglês"}},  // 67
    {{"French", "Français", "Francés", "Francese", nullptr, "Französisch", "Francês"}},  // 68
    {{"Russian", "Russe", "Ruso", "Russo", nullptr, "Russisch", "Russo"}},  // 69
    {{"Italian", "Italien", "Italiano", "Italiano", nullptr, "Italienisch", "Italiano"}},  // 70
    {{"Spanish", "Espagnol", "Español", "Spagnolo", nullptr, "Spanisch", "Espanhol"}},  // 71
    {{"German", "Allemand", "Alemán", "Tedesco", nullptr, "Deutsch", "Alemão"}},  // 72
    {{"Portuguese", "Portugais", "Portugués", "Portoghese", nullptr, "Portugiesisch", "Português"}},  // 73
    {{"Graph", "Graphique", "Gráfico", "Grafico", nullptr, "Grafik", "Gráfico"}},  // 74
    {{"Histogram", "Histogramme", "Histograma", "Istogramma", nullptr, "Histogramm", "Histograma"}},  // 75
    {{"Table", "Tableau", "Tabla", "Tabella", nullptr, "Tabelle", "Tabela"}},  // 76
    {{"Summary", "Résumé", "Resumen", "Riepilogo", nullptr, "Übersicht", "Resumo"}},  // 77
    {{"Memory", "Mémoire", "Memoria", "Memoria", nullptr, "Speicher", "Memória"}},  // 78
    {{"OK", "OK", "Aceptar", "OK", nullptr, "OK", "OK"}},  // 79
    {{"Name", "Nom", "Nombre", "Nome", nullptr, "Name", "Nome"}},  // 80
    {{"Desc.", "Desc.", "Desc.", "Descr.", nullptr, "Beschr.", "Desc."}},  // 81
    {{"LL", "LL", "LL", "LL", nullptr, "LL", "LL"}},  // 82
    {{"L", "L", "L", "L", nullptr, "L", "L"}},  // 83
    {{"H", "H", "H", "H", nullptr, "H", "H"}},  // 84
    {{"HH", "HH", "HH", "HH", nullptr, "HH", "HH"}},  // 85
    {{"General", "Général", "General", "Generale", nullptr, "Allgemein", "Geral"}},  // 86
    {{  // 87
        "Show Help Window",
        "Afficher la fenêtre d'aide",
        "Mostrar ventana de ayuda",
        "Mostra finestra di aiuto",
        nullptr,
        "Hilfefenster anzeigen",
        "Mostrar janela de ajuda"
    }},
    {{  // 88
        "Auto Download Logger",
        "Téléchargement auto de l'enregistreur",
        "Descarga automática del registrador",
        "Scarico automatico del logger",
        nullptr,
        "Logger automatisch auslesen",
        "Transferência automática do registador"
    }},
    {{  // 89
        "Auto Save Logger",
        "Sauvegarde auto de l'enregistreur",
        "Guardado automático del registrador",
        "Salvataggio automatico del logger",
        nullptr,
        "Logger automatisch speichern",
        "Guardar registador automaticamente"
    }},
    {{  // 90
        "Auto Generate PDF",
        "Générer PDF auto",
        "Generar PDF automáticamente",
        "Genera PDF automaticamente",
        nullptr,
        "PDF automatisch erzeugen",
        "Gerar PDF automaticamente"
    }},
    {{  // 91
        "Auto open PDF",
        "Ouvrir PDF auto",
        "Abrir PDF automáticamente",
        "Apri PDF automaticamente",
        nullptr,
        "PDF automatisch öffnen",
        "Abrir PDF automaticamente"
    }},
    {{  // 92
        "Unit Display",
        "Unité d'affichage",
        "Unidad de visualización",
        "Unità di visualizzazione",
        nullptr,
        "Anzeigeeinheit",
        "Unidade de visualização"
    }},
    {{  // 93
        "Compare trip data based on actual date/time of each reading",
        "Comparer les voyages selon la date/heure réelle de chaque mesure",
        "Comparar viajes según la fecha/hora real de cada lectura",
        "Confronta i viaggi in base a data/ora reale di ogni lettura",
        nullptr,
        "Fahrtdaten nach tatsächlichem Datum/Uhrzeit jedes Messwerts vergleichen",
        "Comparar viagens pela data/hora real de cada leitura"
    }},
    {{  // 94
        "Compare trip data from different date/time period(s)",
        "Comparer des voyages de périodes différentes",
        "Comparar viajes de períodos distintos",
        "Confronta viaggi di periodi diversi",
        nullptr,
        "Fahrtdaten aus verschiedenen Zeiträumen vergleichen",
        "Comparar viagens de períodos diferentes"
    }},
    {{  // 95
        "Default Path",
        "Dossier par défaut",
        "Carpeta predeterminada",
        "Cartella predefinita",
        nullptr,
        "Standardordner",
        "Pasta predefinida"
    }},
    {{"ok|Cancel", "ok|Annuler", "Aceptar|Cancelar", "ok|Annulla", nullptr, "ok|Abbrechen", "ok|Cancelar"}},  // 96
    {{"View", "Affichage", "Vista", "Visualizza", nullptr, "Ansicht", "Visualização"}},  // 97
    {{"Background", "Fond", "Fondo", "Sfondo", nullptr, "Hintergrund", "Fundo"}},  // 98
    {{"High High", "Très haut", "Muy alto", "Molto alto", nullptr, "Sehr hoch", "Muito alto"}},  // 99
    {{"High", "Haut", "Alto", "Alto", nullptr, "Hoch", "Alto"}},  // 100
    {{"Normal", "Normal", "Normal", "Normale", nullptr, "Normal", "Normal"}},  // 101
    {{"Multi-Link", "Multi-liaison", "Multi-enlace", "Multi-collegamento", nullptr, "Multi-Link", "Multi-ligação"}},  // 102
    {{"Low", "Bas", "Bajo", "Basso", nullptr, "Niedrig", "Baixo"}},  // 103
    {{"Low Low", "Très bas", "Muy bajo", "Molto basso", nullptr, "Sehr niedrig", "Muito baixo"}},  // 104
    {{  // 105
        "Line Int. Temp",
        "Ligne temp. int.",
        "Línea temp. int.",
        "Linea temp. int.",
        nullptr,
        "Linie Innentemp.",
        "Linha temp. int."
    }},
    {{  // 106
        "Line Int Hum.(%)",
        "Ligne hum. int.(%)",
        "Línea hum. int.(%)",
        "Linea um. int.(%)",
        nullptr,
        "Linie Innenfeuchte(%)",
        "Linha hum. int.(%)"
    }},
    {{  // 107
        "Line Ext. Temp",
        "Ligne temp. ext.",
        "Línea temp. ext.",
        "Linea temp. est.",
        nullptr,
        "Linie Außentemp.",
        "Linha temp. ext."
    }},
    {{  // 108
        "Line Thickness",
        "Épaisseur de ligne",
        "Grosor de línea",
        "Spessore linea",
        nullptr,
        "Linienstärke",
        "Espessura da linha"
    }},
    {{  // 109
        "Show Horizontal Grid",
        "Afficher grille horizontale",
        "Mostrar cuadrícula horizontal",
        "Mostra griglia orizzontale",
        nullptr,
        "Horizontales Gitter anzeigen",
        "Mostrar grelha horizontal"
    }},
    {{  // 110
        "Show Vertical Grid",
        "Afficher grille verticale",
        "Mostrar cuadrícula vertical",
        "Mostra griglia verticale",
        nullptr,
        "Vertikales Gitter anzeigen",
        "Mostrar grelha vertical"
    }},
    {{"Show Time", "Afficher l'heure", "Mostrar hora", "Mostra ora", nullptr, "Zeit anzeigen", "Mostrar hora"}},  // 111
    {{  // 112
        "Show Threshold",
        "Afficher les seuils",
        "Mostrar umbrales",
        "Mostra soglie",
        nullptr,
        "Grenzwerte anzeigen",
        "Mostrar limiares"
    }},
    {{  // 113
        "Show Full Range",
        "Afficher plage complète",
        "Mostrar rango completo",
        "Mostra campo completo",
        nullptr,
        "Gesamtbereich anzeigen",
        "Mostrar gama completa"
    }},
    {{"Default", "Par défaut", "Predeterminado", "Predefinito", nullptr, "Standard", "Predefinição"}},  // 114
    {{"Back", "Arrière-plan", "Fondo", "Sfondo", nullptr, "Hintergrund", "Fundo"}},  // 115
    {{"Line", "Ligne", "Línea", "Linea", nullptr, "Linie", "Linha"}},  // 116
    {{  // 117
        "This Logger is Password protected",
        "Cet enregistreur est protégé par mot de passe",
        "Este registrador está protegido con contraseña",
        "Questo logger è protetto da password",
        nullptr,
        "Dieser Logger ist passwortgeschützt",
        "Este registador está protegido por palavra-passe"
    }},
    {{"Password", "Mot de passe", "Contraseña", "Password", nullptr, "Passwort", "Palavra-passe"}},  // 118
    {{  // 119
        "Read without Password",
        "Lecture sans mot de passe",
        "Lectura sin contraseña",
        "Lettura senza password",
        nullptr,
        "Lesen ohne Passwort",
        "Leitura sem palavra-passe"
    }},
    {{"Read", "Lecture", "Lectura", "Lettura", nullptr, "Lesen", "Leitura"}},  // 120
    {{  // 121
        "Write without Password",
        "Écriture sans mot de passe",
        "Escritura sin contraseña",
        "Scrittura senza password",
        nullptr,
        "Schreiben ohne Passwort",
        "Escrita sem palavra-passe"
    }},
    {{"Write", "Écriture", "Escritura", "Scrittura", nullptr, "Schreiben", "Escrita"}},  // 122
    {{  // 123
        "Temperature (°C)",
        "Température (°C)",
        "Temperatura (°C)",
        "Temperatura (°C)",
        nullptr,
        "Temperatur (°C)",
        "Temperatura (°C)"
    }},
    {{  // 124
        "Temperature (°F)",
        "Température (°F)",
        "Temperatura (°F)",
        "Temperatura (°F)",
        nullptr,
        "Temperatur (°F)",
        "Temperatura (°F)"
    }},
    {{"Time", "Date/heure", "Fecha/hora", "Data/ora", nullptr, "Zeit", "Data/hora"}},  // 125
    {{"Range (°F)", "Plage (°F)", "Rango (°F)", "Campo (°F)", nullptr, "Bereich (°F)", "Gama (°F)"}},  // 126
    {{  // 127
        "Number of Records",
        "Nombre de mesures",
        "Número de registros",
        "Numero di registrazioni",
        nullptr,
        "Anzahl Messwerte",
        "Número de registos"
    }},
    {{"Value", "Valeur", "Valor", "Valore", nullptr, "Wert", "Valor"}},  // 128
    {{"Mark", "Repère", "Marca", "Marcatore", nullptr, "Markierung", "Marca"}},  // 129
    {{"Elapsed", "Écoulé", "Transcurrido", "Trascorso", nullptr, "Verstrichen", "Decorrido"}},  // 130
    {{"User Defined", "Utilisateur", "Usario", "A scelta", nullptr, "User Defined", "Utilizador"}},  // 131
    {{  // 132
        "Product Code",
        "Code produit",
        "Código de producto",
        "Codice prodotto",
        nullptr,
        "Produktcode",
        "Código do produto"
    }},
    {{  // 133
        "Firmware / VentraPlus Version",
        "Firmware / Version VentraPlus",
        "Firmware / Versión VentraPlus",
        "Firmware / Versione VentraPlus",
        nullptr,
        "Firmware / VentraPlus-Version",
        "Firmware / Versão VentraPlus"
    }},
    {{  // 134
        "Temperature Range",
        "Plage de température",
        "Rango de temperatura",
        "Campo di temperatura",
        nullptr,
        "Temperaturbereich",
        "Gama de temperatura"
    }},
    {{  // 135
        "Unit Mode Programmed",
        "Unité programmée",
        "Unidad programada",
        "Unità programmata",
        nullptr,
        "Programmierte Einheit",
        "Unidade programada"
    }},
    {{"Alarm HH", "Alarme HH", "Alarma HH", "Allarme HH", nullptr, "Alarm HH", "Alarme HH"}},  // 136
    {{"Alarm H", "Alarme H", "Alarma H", "Allarme H", nullptr, "Alarm H", "Alarme H"}},  // 137
    {{"Alarm L", "Alarme L", "Alarma L", "Allarme L", nullptr, "Alarm L", "Alarme L"}},  // 138
    {{"Alarm LL", "Alarme LL", "Alarma LL", "Allarme LL", nullptr, "Alarm LL", "Alarme LL"}},  // 139
    {{  // 140
        "Consecutive alarm delay",
        "Délai d'alarme consécutif",
        "Retardo de alarma consecutivo",
        "Ritardo allarme consecutivo",
        nullptr,
        "Fortlaufende Alarmverzögerung",
        "Atraso de alarme consecutivo"
    }},
    {{  // 141
        "Total alarm delay",
        "Délai d'alarme total",
        "Retardo de alarma total",
        "Ritardo allarme totale",
        nullptr,
        "Gesamte Alarmverzögerung",
        "Atraso de alarme total"
    }},
    {{  // 142
        "Program: Start At:",
        "Programme: Départ à:",
        "Programa: Inicio a las:",
        "Programma: Avvio alle:",
        nullptr,
        "Programm: Start um:",
        "Programa: Início às:"
    }},
    {{  // 143
        "Program: Start button after:",
        "Programme: Départ par bouton après:",
        "Programa: Inicio con botón tras:",
        "Programma: Avvio con pulsante dopo:",
        nullptr,
        "Programm: Start per Taste nach:",
        "Programa: Início por botão após:"
    }},
    {{  // 144
        "Program: Stop At:",
        "Programme: Arrêt à:",
        "Programa: Parada a las:",
        "Programma: Arresto alle:",
        nullptr,
        "Programm: Stopp um:",
        "Programa: Paragem às:"
    }},
    {{  // 145
        "Program: Stop after # records:",
        "Programme: Arrêt après # mesures:",
        "Programa: Parada tras # registros:",
        "Programma: Arresto dopo # registrazioni:",
        nullptr,
        "Programm: Stopp nach # Messwerten:",
        "Programa: Paragem após # registos:"
    }},
    {{  // 146
        "Program: Interval:",
        "Programme: Intervalle:",
        "Programa: Intervalo:",
        "Programma: Intervallo:",
        nullptr,
        "Programm: Intervall:",
        "Programa: Intervalo:"
    }},
    {{  // 147
        "Program: Continuous Logging:",
        "Programme: Enregistrement continu:",
        "Programa: Registro continuo:",
        "Programma: Registrazione continua:",
        nullptr,
        "Programm: Dauerbetrieb:",
        "Programa: Registo contínuo:"
    }},
    {{  // 148
        "Program: Stop button enabled:",
        "Programme: Bouton arrêt actif:",
        "Programa: Botón de parada activo:",
        "Programma: Pulsante arresto attivo:",
        nullptr,
        "Programm: Stopptaste aktiv:",
        "Programa: Botão de paragem ativo:"
    }},
    {{  // 149
        "Program: Memory Used:",
        "Programme: Mémoire utilisée:",
        "Programa: Memoria usada:",
        "Programma: Memoria usata:",
        nullptr,
        "Programm: Belegter Speicher:",
        "Programa: Memória usada:"
    }},
    {{"Value Max:", "Valeur max:", "Valor máx:", "Valore max:", nullptr, "Höchstwert:", "Valor máx:"}},  // 150
    {{"Value Avg:", "Valeur moy:", "Valor medio:", "Valore medio:", nullptr, "Mittelwert:", "Valor médio:"}},  // 151
    {{"Value Min:", "Valeur min:", "Valor mín:", "Valore min:", nullptr, "Tiefstwert:", "Valor mín:"}},  // 152
    {{  // 153
        "Started Time:",
        "Heure de départ:",
        "Hora de inicio:",
        "Ora di avvio:",
        nullptr,
        "Startzeit:",
        "Hora de início:"
    }},
    {{  // 154
        "Stopped Time:",
        "Heure d'arrêt:",
        "Hora de parada:",
        "Ora di arresto:",
        nullptr,
        "Stoppzeit:",
        "Hora de paragem:"
    }},
    {{  // 155
        "Program: Auto-Restart Enabled",
        "Programme: Redémarrage auto actif",
        "Programa: Reinicio automático activo",
        "Programma: Riavvio automatico attivo",
        nullptr,
        "Programm: Auto-Neustart aktiv",
        "Programa: Reinício automático ativo"
    }},
    {{  // 156
        "Int. Temp. Alarm HH",
        "Temp. int. Alarme HH",
        "Temp. int. Alarma HH",
        "Temp. int. Allarme HH",
        nullptr,
        "Innentemp. Alarm HH",
        "Temp. int. Alarme HH"
    }},
    {{  // 157
        "Int. Temp. Alarm H",
        "Temp. int. Alarme H",
        "Temp. int. Alarma H",
        "Temp. int. Allarme H",
        nullptr,
        "Innentemp. Alarm H",
        "Temp. int. Alarme H"
    }},
    {{  // 158
        "Int. Temp. Alarm L",
        "Temp. int. Alarme L",
        "Temp. int. Alarma L",
        "Temp. int. Allarme L",
        nullptr,
        "Innentemp. Alarm L",
        "Temp. int. Alarme L"
    }},
    {{  // 159
        "Int. Temp. Alarm LL",
        "Temp. int. Alarme LL",
        "Temp. int. Alarma LL",
        "Temp. int. Allarme LL",
        nullptr,
        "Innentemp. Alarm LL",
        "Temp. int. Alarme LL"
    }},
    {{  // 160
        "Int. Temp. Consecutive alarm delay",
        "Temp. int. Délai d'alarme consécutif",
        "Temp. int. Retardo de alarma consecutivo",
        "Temp. int. Ritardo allarme consecutivo",
        nullptr,
        "Innentemp. Fortlaufende Alarmverzögerung",
        "Temp. int. Atraso de alarme consecutivo"
    }},
    {{  // 161
        "Int. Temp. Total alarm delay",
        "Temp. int. Délai d'alarme total",
        "Temp. int. Retardo de alarma total",
        "Temp. int. Ritardo allarme totale",
        nullptr,
        "Innentemp. Gesamte Alarmverzögerung",
        "Temp. int. Atraso de alarme total"
    }},
    {{  // 162
        "Int. Hum. Alarm HH",
        "Hum. int. Alarme HH",
        "Hum. int. Alarma HH",
        "Um. int. Allarme HH",
        nullptr,
        "Innenfeuchte Alarm HH",
        "Hum. int. Alarme HH"
    }},
    {{  // 163
        "Int. Hum. Alarm H",
        "Hum. int. Alarme H",
        "Hum. int. Alarma H",
        "Um. int. Allarme H",
        nullptr,
        "Innenfeuchte Alarm H",
        "Hum. int. Alarme H"
    }},
    {{  // 164
        "Int. Hum. Alarm L",
        "Hum. int. Alarme L",
        "Hum. int. Alarma L",
        "Um. int. Allarme L",
        nullptr,
        "Innenfeuchte Alarm L",
        "Hum. int. Alarme L"
    }},
    {{  // 165
        "Int. Hum. Alarm LL",
        "Hum. int. Alarme LL",
        "Hum. int. Alarma LL",
        "Um. int. Allarme LL",
        nullptr,
        "Innenfeuchte Alarm LL",
        "Hum. int. Alarme LL"
    }},
    {{  // 166
        "Int. Hum. Consecutive alarm delay",
        "Hum. int. Délai d'alarme consécutif",
        "Hum. int. Retardo de alarma consecutivo",
        "Um. int. Ritardo allarme consecutivo",
        nullptr,
        "Innenfeuchte Fortlaufende Alarmverzögerung",
        "Hum. int. Atraso de alarme consecutivo"
    }},
    {{  // 167
        "Int. Hum. Total alarm delay",
        "Hum. int. Délai d'alarme total",
        "Hum. int. Retardo de alarma total",
        "Um. int. Ritardo allarme totale",
        nullptr,
        "Innenfeuchte Gesamte Alarmverzögerung",
        "Hum. int. Atraso de alarme total"
    }},
    {{  // 168
        "Ext. Temp. Alarm HH",
        "Temp. ext. Alarme HH",
        "Temp. ext. Alarma HH",
        "Temp. est. Allarme HH",
        nullptr,
        "Außentemp. Alarm HH",
        "Temp. ext. Alarme HH"
    }},
    {{  // 169
        "Ext. Temp. Alarm H",
        "Temp. ext. Alarme H",
        "Temp. ext. Alarma H",
        "Temp. est. Allarme H",
        nullptr,
        "Außentemp. Alarm H",
        "Temp. ext. Alarme H"
    }},
    {{  // 170
        "Ext. Temp. Alarm L",
        "Temp. ext. Alarme L",
        "Temp. ext. Alarma L",
        "Temp. est. Allarme L",
        nullptr,
        "Außentemp. Alarm L",
        "Temp. ext. Alarme L"
    }},
    {{  // 171
        "Ext. Temp. Alarm LL",
        "Temp. ext. Alarme LL",
        "Temp. ext. Alarma LL",
        "Temp. est. Allarme LL",
        nullptr,
        "Außentemp. Alarm LL",
        "Temp. ext. Alarme LL"
    }},
    {{  // 172
        "Ext. Temp. Consecutive alarm delay",
        "Temp. ext. Délai d'alarme consécutif",
        "Temp. ext. Retardo de alarma consecutivo",
        "Temp. est. Ritardo allarme consecutivo",
        nullptr,
        "Außentemp. Fortlaufende Alarmverzögerung",
        "Temp. ext. Atraso de alarme consecutivo"
    }},
    {{  // 173
        "Ext. Temp. Total alarm delay",
        "Temp. ext. Délai d'alarme total",
        "Temp. ext. Retardo de alarma total",
        "Temp. est. Ritardo allarme totale",
        nullptr,
        "Außentemp. Gesamte Alarmverzögerung",
        "Temp. ext. Atraso de alarme total"
    }},
    {{  // 174
        "Int. Temp. Value Max:",
        "Temp. int. Valeur max:",
        "Temp. int. Valor máx:",
        "Temp. int. Valore max:",
        nullptr,
        "Innentemp. Höchstwert:",
        "Temp. int. Valor máx:"
    }},
    {{  // 175
        "Int. Temp. Value Avg:",
        "Temp. int. Valeur moy:",
        "Temp. int. Valor medio:",
        "Temp. int. Valore medio:",
        nullptr,
        "Innentemp. Mittelwert:",
        "Temp. int. Valor médio:"
    }},
    {{  // 176
        "Int. Temp. Value Min:",
        "Temp. int. Valeur min:",
        "Temp. int. Valor mín:",
        "Temp. int. Valore min:",
        nullptr,
        "Innentemp. Tiefstwert:",
        "Temp. int. Valor mín:"
    }},
    {{  // 177
        "Int. Hum. Value Max:",
        "Hum. int. Valeur max:",
        "Hum. int. Valor máx:",
        "Um. int. Valore max:",
        nullptr,
        "Innenfeuchte Höchstwert:",
        "Hum. int. Valor máx:"
    }},
    {{  // 178
        "Int. Hum. Value Avg:",
        "Hum. int. Valeur moy:",
        "Hum. int. Valor medio:",
        "Um. int. Valore medio:",
        nullptr,
        "Innenfeuchte Mittelwert:",
        "Hum. int. Valor médio:"
    }},
    {{  // 179
        "Int. Hum. Value Min:",
        "Hum. int. Valeur min:",
        "Hum. int. Valor mín:",
        "Um. int. Valore min:",
        nullptr,
        "Innenfeuchte Tiefstwert:",
        "Hum. int. Valor mín:"
    }},
    {{  // 180
        "Ext. Temp. Value Max:",
        "Temp. ext. Valeur max:",
        "Temp. ext. Valor máx:",
        "Temp. est. Valore max:",
        nullptr,
        "Außentemp. Höchstwert:",
        "Temp. ext. Valor máx:"
    }},
    {{  // 181
        "Ext. Temp. Value Avg:",
        "Temp. ext. Valeur moy:",
        "Temp. ext. Valor medio:",
        "Temp. est. Valore medio:",
        nullptr,
        "Außentemp. Mittelwert:",
        "Temp. ext. Valor médio:"
    }},
    {{  // 182
        "Ext. Temp. Value Min:",
        "Temp. ext. Valeur min:",
        "Temp. ext. Valor mín:",
        "Temp. est. Valore min:",
        nullptr,
        "Außentemp. Tiefstwert:",
        "Temp. ext. Valor mín:"
    }},
    {{  // 183
        "Warning!\n\nDo you want to save the download data before closing the Application?",
        "Attention !\n\nVoulez-vous enregistrer les données téléchargées avant de fermer l'application ?",
        "¡Atención!\n\n¿Desea guardar los datos descargados antes de cerrar la aplicación?",
        "Attenzione!\n\nSalvare i dati scaricati prima di chiudere l'applicazione?",
        nullptr,
        "Warnung!\n\nMöchten Sie die ausgelesenen Daten vor dem Beenden speichern?",
        "Atenção!\n\nDeseja guardar os dados transferidos antes de fechar a aplicação?"
    }},
    {{  // 184
        "Warning!\n\nAlarm thresholds have to be inside Logger's range %1\n and have to respect order from Low,Low Low, High to High High ",
        "Attention !\n\nLes seuils d'alarme doivent être dans la plage de l'enregistreur %1\n et respecter l'ordre Très bas, Bas, Haut, Très haut",
        "¡Atención!\n\nLos umbrales de alarma deben estar dentro del rango del registrador %1\n y respetar el orden Muy bajo, Bajo, Alto, Muy alto",
        "Attenzione!\n\nLe soglie di allarme devono rientrare nel campo del logger %1\n e rispettare l'ordine Molto basso, Basso, Alto, Molto alto",
        nullptr,
        "Warnung!\n\nDie Alarmgrenzen müssen im Bereich des Loggers %1 liegen\n und die Reihenfolge Sehr niedrig, Niedrig, Hoch, Sehr hoch einhalten",
        "Atenção!\n\nOs limiares de alarme devem estar dentro da gama do registador %1\n e respeitar a ordem Muito baixo, Baixo, Alto, Muito alto"
    }},
    {{  // 185
        "Warning!\n\nOrvinde Tallo with serial #%1 can not be programmed. \n The start time has passed",
        "Attention !\n\nL'Orvinde Tallo n° de série %1 ne peut pas être programmé.\nL'heure de départ est dépassée.",
        "¡Atención!\n\nEl Orvinde Tallo con n° de serie %1 no se puede programar.\nLa hora de inicio ya ha pasado.",
        "Attenzione!\n\nL'Orvinde Tallo con n° di serie %1 non può essere programmato.\nL'ora di avvio è già passata.",
        nullptr,
        "Warnung!\n\nDer Orvinde Tallo mit Seriennr. %1 kann nicht programmiert werden.\nDie Startzeit ist bereits vorbei.",
        "Atenção!\n\nO Orvinde Tallo com n° de série %1 não pode ser programado.\nA hora de início já passou."
    }},
    {{  // 186
        "Warning!\n\nOrvinde Tallo with serial #%1 can not be programmed. \n Orvinde Tallo is no longer capable of recieving new program instructions.\nPlease return the logger to your distributor",
        "Attention !\n\nL'Orvinde Tallo n° de série %1 ne peut pas être programmé.\nL'Orvinde Tallo ne peut plus recevoir de nouveau programme.\nVeuillez retourner l'enregistreur à votre distributeur.",
        "¡Atención!\n\nEl Orvinde Tallo con n° de serie %1 no se puede programar.\nEl Orvinde Tallo ya no puede recibir nuevas instrucciones de programa.\nDevuelva el registrador a su distribuidor.",
        "Attenzione!\n\nL'Orvinde Tallo con n° di serie %1 non può essere programmato.\nL'Orvinde Tallo non può più ricevere nuove istruzioni di programma.\nRestituire il logger al proprio distributore.",
        nullptr,
        "Warnung!\n\nDer Orvinde Tallo mit Seriennr. %1 kann nicht programmiert werden.\nDer Orvinde Tallo kann keine neuen Programmanweisungen mehr empfangen.\nBitte senden Sie den Logger an Ihren Händler zurück.",
        "Atenção!\n\nO Orvinde Tallo com n° de série %1 não pode ser programado.\nO Orvinde Tallo já não pode receber novas instruções de programa.\nDevolva o registador ao seu distribuidor."
    }},
    {{  // 187
        "Question?\n\nThis will program the Logger",
        "Question ?\n\nCeci va programmer l'enregistreur",
        "¿Pregunta?\n\nSe va a programar el registrador",
        "Domanda?\n\nIl logger verrà programmato",
        nullptr,
        "Frage?\n\nDer Logger wird jetzt programmiert",
        "Pergunta?\n\nO registador vai ser programado"
    }},
    {{  // 188
        "Warning!\n\nFailed to open file, is it writable?",
        "Attention !\n\nImpossible d'ouvrir le fichier, est-il accessible en écriture ?",
        "¡Atención!\n\nNo se pudo abrir el archivo, ¿tiene permiso de escritura?",
        "Attenzione!\n\nImpossibile aprire il file, è scrivibile?",
        nullptr,
        "Warnung!\n\nDatei konnte nicht geöffnet werden. Ist sie beschreibbar?",
        "Atenção!\n\nNão foi possível abrir o ficheiro. Tem permissão de escrita?"
    }},
    {{"%1 Day", "%1 Jour", " %1 Dia", "%1 Giorno", "%1 Dia", "%1 Tag", "%1 Dia"}},  // 189
    {{"%1k Rec.", "%1k Enr.", "%1k Reg.", "%1k Reg.", nullptr, "%1k Mess.", "%1k Reg."}},  // 190
    {{  // 191
        "Auto Generate TXT File",
        "Générer fichier TXT auto",
        "Generar archivo TXT automáticamente",
        "Genera file TXT automaticamente",
        nullptr,
        "TXT-Datei automatisch erzeugen",
        "Gerar ficheiro TXT automaticamente"
    }},
    {{"Temperature", "Température", "Temperatura", "Temperatura", nullptr, "Temperatur", "Temperatura"}},  // 192
    {{"Humidity", "Humidité", "Humedad", "Umidità", nullptr, "Feuchte", "Humidade"}},  // 193
    {{"Date & Time", "Date et heure", "Fecha y hora", "Data e ora", nullptr, "Datum & Uhrzeit", "Data e hora"}},  // 194
    {{  // 195
        "Elapsed Time",
        "Temps écoulé",
        "Tiempo transcurrido",
        "Tempo trascorso",
        nullptr,
        "Verstrichene Zeit",
        "Tempo decorrido"
    }},
    {{"Battery", "Batterie", "Batería", "Batteria", nullptr, "Batterie", "Bateria"}},  // 196
    {{  // 197
        "out of specification",
        "hors spécification",
        "fuera de especificación",
        "fuori specifica",
        nullptr,
        "außerhalb der Spezifikation",
        "fora de especificação"
    }},
    {{"Print", "Imprimer", "Imprimir", "Stampa", nullptr, "Drucken", "Imprimir"}},  // 198
    {{  // 199
        "Print preview",
        "Aperçu avant impression",
        "Vista previa de impresión",
        "Anteprima di stampa",
        nullptr,
        "Druckvorschau",
        "Pré-visualizar impressão"
    }},
    {{  // 200
        "Auto Generate CSV File",
        "Générer fichier CSV auto",
        "Generar archivo CSV automáticamente",
        "Genera file CSV automaticamente",
        nullptr,
        "CSV-Datei automatisch erzeugen",
        "Gerar ficheiro CSV automaticamente"
    }},
    {{  // 201
        "MKT Activation Energy (kJ/mol)",
        "Énergie d'activation MKT (kJ/mol)",
        "Energía de activación MKT (kJ/mol)",
        "Energia di attivazione MKT (kJ/mol)",
        nullptr,
        "MKT-Aktivierungsenergie (kJ/mol)",
        "Energia de ativação MKT (kJ/mol)"
    }},
    {{  // 202
        "Current Time at selected time zone",
        "Heure actuelle du fuseau choisi",
        "Hora actual en la zona horaria elegida",
        "Ora attuale nel fuso orario scelto",
        nullptr,
        "Aktuelle Zeit in gewählter Zeitzone",
        "Hora atual no fuso horário escolhido"
    }},
    {{"Time zone", "Fuseau horaire", "Zona horaria", "Fuso orario", nullptr, "Zeitzone", "Fuso horário"}},  // 203
    {{  // 204
        "Use daylight time",
        "Utiliser l'heure d'été",
        "Usar horario de verano",
        "Usa ora legale",
        nullptr,
        "Sommerzeit verwenden",
        "Usar hora de verão"
    }},
    {{  // 205
        "Default Path",
        "Dossier par défaut",
        "Carpeta predeterminada",
        "Cartella predefinita",
        nullptr,
        "Standardordner",
        "Pasta predefinida"
    }},
    {{"Cancel", "Annuler", "Cancelar", "Annulla", nullptr, "Abbrechen", "Cancelar"}},  // 206
    {{"Yes", "Oui", "Sí", "Sì", nullptr, "Ja", "Sim"}},  // 207
    {{"No", "Non", "No", "No", nullptr, "Nein", "Não"}},  // 208
};
// clang-format on
