$frame stand1 stand2

void() monster_stand =
{
	local float health;
	health = self.health;
	self.think = monster_stand;
	self.nextthink = time + 0.1;
	self.frame = $stand2;
	T_Damage(self, health);
};
