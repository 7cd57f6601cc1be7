{"files":{},"options":{},"prefs":[],"scene":"","screen":[1280.0,720.0],"script":"1.0 press \"Canvas/ConsentPopUp/Panel/btn_Accept\"\n2.5 hold fire\n3.0 release fire\n","seed":5,"tape":"skirmish-tape","version":1}
{"end":240}
