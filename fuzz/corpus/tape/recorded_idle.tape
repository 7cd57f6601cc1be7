{"files":{},"options":{"script":"road.script"},"prefs":[],"scene":"","screen":[1280.0,720.0],"seed":5,"tape":"skirmish-tape","version":1}
{"end":180}
